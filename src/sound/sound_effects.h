#pragma once
// The sound effects: effects 1 to 15 as a sample on the card's player, or as a
// list of tones on the PC speaker, one tone per timer tick; and a sequence of
// effects with delays between them. The timer calls EffectToneTick and then
// EffectSequenceTick on each of its ticks.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/settings_record.h"
#include "input/effect_ticks.h"
#include "platform/machine.h"

namespace trelk {

struct EffectStep {
  std::uint8_t volume = 0;  // 0..64
  std::uint8_t effect = 0;
  std::int8_t note = 0;    // -12..23
  std::int16_t delay = 0;  // ticks to wait after this step before the next one
};

class SoundEffects final : public EffectTicks {
 public:
  // The player's PlaySample: channel, volume, note, segment of a sample block.
  using SamplePlayer = std::function<void(std::uint8_t, std::uint8_t, std::int8_t, std::uint16_t)>;

  static constexpr std::size_t kEffects = 16;  // numbers 0..15; 0 is no effect
  static constexpr std::size_t kMaxTones = 60;
  // The positions are 8-bit: with 255 steps the position would wrap to 0
  // after the last one instead of passing it.
  static constexpr std::size_t kMaxSteps = 254;
  static constexpr std::uint8_t kSequenceChannel = 3;
  // Channel 2's gate and its output to the speaker.
  static constexpr std::uint8_t kSpeakerBits = SystemControlPort::kTimer2Gate | SystemControlPort::kSpeakerData;
  static constexpr std::uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
  static constexpr std::uint32_t kPitInputHz = 1'193'181;
  static constexpr std::uint16_t kInaudibleHz = 18;  // this or less leaves the speaker as it is
  static constexpr std::int32_t kHzPerPitchUnit = 200;

  SoundEffects(Machine& machine, const SettingsRecord& settings, SamplePlayer play_sample);

  void StartEffect(std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint8_t effect);
  void EffectToneTick() override;
  void EffectSequenceTick() override;

  // Sets the sequence up anew from its first step; false (and nothing
  // changed) for more steps than its 8-bit positions can reach.
  bool SetEffectSequence(std::span<const EffectStep> steps);
  bool sequence_finished() const { return finished_; }
  // A speaker effect's tones are still being stepped through.
  bool tones_playing() const { return tone_position_ <= last_tone_; }

  // The segment of each effect's sample block for the card; 0: no sample,
  // the effect plays nothing there.
  std::array<std::uint16_t, kEffects> EffectSampleTable{};

 private:
  void start_tones(std::uint8_t effect, std::int8_t note);
  void sound_speaker(std::uint16_t hz);
  void speaker_off();

  Machine& machine_;
  const SettingsRecord& settings_;
  SamplePlayer play_sample_;

  std::array<std::uint16_t, kMaxTones + 1> ToneList{};  // Hz, positions 1..60
  std::uint8_t tone_position_ = 0;
  std::uint8_t last_tone_ = 0;
  std::int8_t pitch_offset_ = 0;  // in steps of 200 Hz

  std::vector<EffectStep> EffectSequence;  // position 1 first
  std::uint8_t last_step_ = 0;
  std::uint8_t current_step_ = 0;
  std::int16_t delay_counter_ = 0;
  bool finished_ = false;
};

}  // namespace trelk
