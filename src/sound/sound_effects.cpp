/*
 * Turns an effect number into sound by way of the device in the settings: a sample handed to the
 * player's callback, or a tone list copied into ToneList for the PC speaker. StartEffect only
 * loads the tones; EffectToneTick later steps through them and programs the timer chip.
 * EffectSequenceTick feeds StartEffect from a list of steps, so sequences work on either device.
 * The speaker has one tone list, so a new effect replaces the one still sounding.
 */
#include "sound/sound_effects.h"

#include <algorithm>

#include "platform/pit.h"
#include "sound/sound_device.h"

namespace trelk {

namespace {

constexpr std::uint8_t kSpeakerDevice = 0;
constexpr std::uint8_t kNoSound = 4;

// An effect's tones as stored and its pitch offset; effects 3 and 9 take the
// offset from the note they are started with.
struct SpeakerEffect {
  std::span<const std::uint16_t> tones;
  // In units of 200 Hz, added to each tone when it is played: effect 1 stores 1000 and sounds 1200
  // Hz.
  std::int8_t offset;
  bool offset_from_note;
};

constexpr std::uint16_t kTones1[] = {1000, 2000, 1000, 2000};
constexpr std::uint16_t kTones2[] = {100, 400, 200, 400, 300, 400};
constexpr std::uint16_t kTones3[] = {400, 300, 400, 500};
// Shared by effects 4 and 5; the offset of -2 makes effect 4 sound 400 Hz lower, so its first tone
// is 250 Hz.
constexpr std::uint16_t kTones4[] = {650, 800, 950, 1100, 1250, 1150, 1050, 950, 850,
                                     750, 650, 550, 450,  350,  250,  150,  50};
// The entries from 0 to 10 are too low to sound and leave the speaker as it is, so they stretch
// the tone before them: 280 Hz lasts two ticks.
constexpr std::uint16_t kTones6[] = {0, 280, 1, 260, 1, 240, 2, 220, 3, 200, 3, 180, 4, 160, 5, 140,
                                     5, 120, 6, 100, 7, 80,  7, 60,  8, 40,  9, 20,  9, 0,   10};
constexpr std::uint16_t kTones7[] = {50,  300, 100, 300, 150, 300, 200, 300, 250, 300, 300,  300, 350, 300,
                                     400, 300, 450, 300, 500, 300, 550, 300, 600, 300, 650,  300, 700, 300,
                                     750, 300, 800, 300, 850, 300, 900, 300, 950, 300, 1000, 300};
// Its 60 entries fill ToneList to the last position; start_tones copies without a length check, so
// a longer table needs a larger kMaxTones.
constexpr std::uint16_t kTones8[] = {6,   172, 40,  54,  134, 63,  32,  74,  85,  16,  94,  14,  168, 11,  58,
                                     183, 73,  154, 65,  139, 168, 143, 61,  32,  65,  93,  49,  165, 55,  96,
                                     29,  174, 57,  154, 195, 98,  177, 165, 4,   28,  28,  100, 4,   118, 1,
                                     154, 130, 154, 141, 111, 41,  136, 118, 191, 128, 199, 48,  135, 59,  17};
constexpr std::uint16_t kTones10[] = {200, 400, 300, 500};
constexpr std::uint16_t kTones11[] = {1000, 100, 900, 200, 800, 300, 700, 400, 600, 500};
constexpr std::uint16_t kTones12[] = {900, 850, 750, 700, 600, 550, 450, 400, 300, 250, 150, 100, 0};
constexpr std::uint16_t kTones13[] = {50, 20, 50, 20};
constexpr std::uint16_t kTones14[] = {400, 300, 200, 100};
constexpr std::uint16_t kTones15[] = {1000, 1000, 10, 10, 1000, 1000, 10, 10, 500, 500, 10, 10, 500, 500};

// Index 0 stands for "no effect".
constexpr SpeakerEffect kSpeakerEffects[SoundEffects::kEffects] = {
    {{}, 0, false},       {kTones1, 1, false},  {kTones2, 1, false},  {kTones3, 0, true},
    {kTones4, -2, false}, {kTones4, 0, false},  {kTones6, 0, false},  {kTones7, 0, false},
    {kTones8, 0, false},  {kTones3, 0, true},   {kTones10, 0, false}, {kTones11, 0, false},
    {kTones12, 0, false}, {kTones13, 0, false}, {kTones14, 0, false}, {kTones15, 0, false},
};

}  // namespace

SoundEffects::SoundEffects(Machine& machine, const SettingsRecord& settings, SamplePlayer play_sample)
    : machine_(machine), settings_(settings), play_sample_(std::move(play_sample)) {}

void SoundEffects::StartEffect(std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint8_t effect) {
  const std::uint8_t device = settings_.SoundDevice;
  if (device == kNoSound) return;
  // On the card, an effect without a sample segment is silent; it does not fall back to the
  // speaker.
  if (UsesSoundCard(device)) {
    if (effect >= kEffects || EffectSampleTable[effect] == 0) return;
    if (play_sample_) play_sample_(channel, volume, note, EffectSampleTable[effect]);
    return;
  }
  start_tones(effect, note);
}

void SoundEffects::start_tones(std::uint8_t effect, std::int8_t note) {
  if (effect == 0 || effect >= kEffects) return;
  const SpeakerEffect& chosen = kSpeakerEffects[effect];
  std::copy(chosen.tones.begin(), chosen.tones.end(), ToneList.begin() + 1);
  // Position 0 of ToneList stays unused, so the position can be compared directly with the number
  // of tones.
  tone_position_ = 1;
  last_tone_ = static_cast<std::uint8_t>(chosen.tones.size());
  pitch_offset_ = chosen.offset_from_note ? note : chosen.offset;
}

void SoundEffects::EffectToneTick() {
  if (tone_position_ > last_tone_) return;
  // Position 0 occurs only before the first effect; that tick merely moves past the empty list.
  // With another device the list still runs to its end, unheard.
  if (settings_.SoundDevice == kSpeakerDevice && tone_position_ >= 1) {
    // A tone pushed below 0 wraps to an inaudible one above 65,000 Hz.
    sound_speaker(static_cast<std::uint16_t>(ToneList[tone_position_] + kHzPerPitchUnit * pitch_offset_));
  }
  ++tone_position_;
  // The tick that reaches the last position also switches the speaker off.
  if (tone_position_ > last_tone_) speaker_off();
}

void SoundEffects::sound_speaker(std::uint16_t hz) {
  if (hz <= kInaudibleHz) return;
  // The 18 Hz limit keeps the divisor within 16 bits: 19 Hz gives 62799, while 18 Hz would give
  // 66287. A tone of 1000 Hz gives 1193, sent as A9h, then 04h.
  const auto divisor = static_cast<std::uint16_t>(kPitInputHz / hz);
  const std::uint8_t control = machine_.in8(SystemControlPort::kPort);
  // The mode is set only when the speaker comes on; between tones a new divisor is enough.
  if ((control & kSpeakerBits) == 0) {
    machine_.out8(SystemControlPort::kPort, control | kSpeakerBits);
    machine_.out8(Pit::kControlPort, kChannel2SquareWave);
  }
  machine_.out8(Pit::kChannel2Port, static_cast<std::uint8_t>(divisor));
  machine_.out8(Pit::kChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
}

void SoundEffects::speaker_off() {
  const std::uint8_t control = machine_.in8(SystemControlPort::kPort);
  machine_.out8(SystemControlPort::kPort, static_cast<std::uint8_t>(control & ~kSpeakerBits));
}

void SoundEffects::EffectSequenceTick() {
  if (finished_) return;
  // A delay of 2 starts the next step three ticks after this one; 0 or less starts it on the next
  // tick.
  if (delay_counter_ > 0) {
    --delay_counter_;
    return;
  }
  ++current_step_;
  if (current_step_ > last_step_) {
    finished_ = true;
    return;
  }
  const EffectStep step = EffectSequence[current_step_ - 1];
  StartEffect(kSequenceChannel, step.volume, step.note, step.effect);
  delay_counter_ = step.delay;
}

bool SoundEffects::SetEffectSequence(std::span<const EffectStep> steps) {
  // Refused before anything is stored, so a running sequence goes on. An empty list is accepted
  // and finishes on its first tick.
  if (steps.size() > kMaxSteps) return false;
  EffectSequence.assign(steps.begin(), steps.end());
  current_step_ = 0;
  last_step_ = static_cast<std::uint8_t>(steps.size());
  delay_counter_ = 0;
  finished_ = false;
  return true;
}

}  // namespace trelk
