#include "effect_render.h"

#include <filesystem>

#include "bank_folder.h"
#include "host/audio_resampler.h"
#include "host/recorder.h"
#include "input/timer_unit.h"
#include "platform/host_link.h"
#include "player_units.h"
#include "sound/sb_dsp.h"
#include "sound/sound_effects.h"
#include "sound/sound_output.h"
#include "system/failure.h"

namespace trelk::mod {

namespace {

namespace fs = std::filesystem;
using namespace trelk;

constexpr const char* kMember = "EFFECT.4MD";
constexpr const char* kModuleName = "effect.mod";
constexpr std::uint8_t kSpeakerDevice = 0;
constexpr std::uint8_t kCardDevice = 2;
constexpr std::uint8_t kVolume = 64;
// The timer unit's tick, which steps the tones.
constexpr Ticks kTimerTick = Ticks{TimerUnit::kPitInputHz / TimerUnit::kTickRate} * kTicksPerPitCount;
// After the effect: the ring's two blocks still to be played, and a little silence.
constexpr Ticks kTail = ticks_from_ms(150);
constexpr Ticks kLongest = ticks_from_ms(60'000);

// Takes everything a listener hears.
class Listener final : public HostLink {
 public:
  void clock_jumped(Ticks) override {}
  bool takes_sound() const override { return true; }
  void play_samples(std::span<const std::int16_t> samples) override {
    heard.insert(heard.end(), samples.begin(), samples.end());
  }
  std::vector<std::int16_t> heard;
};

// The units with the card where the program looks for it; the listener
// hears the machine, so it must outlive the units.
struct Units : PlayerUnits {
  Units(const fs::path& dir, bool card, Listener& listener)
      : PlayerUnits(dir, card ? kCardDevice : kSpeakerDevice, card) {
    settings.SbPort = SoundCard::kDefaultBase;
    settings.SbIrq = SoundCard::kDefaultIrq;
    machine.set_host(&listener);
  }
};

// The module's sample `number` in the effect's entry and the card started;
// Failure (kExitFailed) when the sample has no data.
void start_card(Units& units, const EffectRequest& request) {
  units.bank.BankInit();
  units.dsp.SbInit();
  units.output.SoundInit();
  std::uint16_t header = 0;
  units.loader.LoadModule(kModuleName, header, false);
  const std::uint16_t segment = units.machine.memory().read16(
      FarPtr{header, ModuleHeader::word_field(ModuleHeader::kSampleData, request.sample - 1)});
  if (segment == 0) throw Failure(kExitFailed, "sample " + std::to_string(request.sample) + " has no data");
  units.effects.EffectSampleTable[request.effect] = segment;
  units.output.SoundStart();
}

bool sounding(const Units& units, bool card) {
  if (!card) return units.effects.tones_playing();
  const ChannelState& channel = units.player.Channels[SoundEffects::kSequenceChannel];
  return channel.End != 0 && channel.Position < channel.End;
}

// Timer ticks until the effect is over, then the tail.
void play(Units& units, const EffectRequest& request, bool card) {
  Machine& machine = units.machine;
  units.effects.StartEffect(SoundEffects::kSequenceChannel, kVolume, request.note, request.effect);
  const Ticks start = machine.now();
  Ticks next = start;
  while (sounding(units, card) && next - start < kLongest) {
    next += kTimerTick;
    machine.idle_until(next);
    units.effects.EffectToneTick();
  }
  machine.idle_until(machine.now() + kTail);
  units.output.SoundStop();
  machine.present();
}

}  // namespace

EffectSound render_effect(const EffectRequest& request) {
  const bool card = request.module.has_value();
  std::optional<BankFolder> folder;
  if (card) {
    folder.emplace(kMember, *request.module);
    if (folder->path().empty()) throw Failure(kExitFailed, "cannot make a folder for the bank");
  }
  Listener listener;
  Units units(card ? folder->path() : fs::path("."), card, listener);
  try {
    if (card) start_card(units, request);
    play(units, request, card);
  } catch (const ProgramExit& exit) {
    throw Failure(kExitFailed, load_failure(exit));
  }
  EffectSound sound{{}, Recorder::kAudioRateHz};
  AudioResampler resampler(SoundMixer::kRateHz, Recorder::kAudioRateHz);
  resampler.convert(listener.heard, sound.samples);
  resampler.finish(sound.samples);
  return sound;
}

}  // namespace trelk::mod
