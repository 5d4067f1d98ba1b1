#pragma once
// What a listener hears: the sound card's DAC and the PC speaker, mixed into
// 16-bit mono samples of kTicksPerSample machine ticks each (kRateHz, about
// 55.9 kHz; the host converts them to its device's rate). Output sample n
// covers machine time [n, n + 1) x kTicksPerSample and is the mean of each
// source's level over that interval, so sources may change at any tick
// without aliasing into silence. A power of two of ticks keeps the mean a
// shift: there is no division per sample.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/pit.h"
#include "platform/step_signal.h"

namespace trelk {

class SoundMixer {
 public:
  static constexpr int kSampleShift = 8;
  static constexpr Ticks kTicksPerSample = Ticks{1} << kSampleShift;
  static constexpr double kRateHz = static_cast<double>(kTicksPerSecond) / kTicksPerSample;
  static constexpr std::int32_t kCardScale = 128;       // an 8-bit sample step, of the 16-bit range
  static constexpr std::int32_t kSpeakerLevel = 8'192;  // the speaker driven

  // The DAC takes a new 8-bit unsigned sample (80h is silence).
  void card_sample(Ticks at, std::uint8_t sample);
  // Sample i at at[i], in time order.
  void card_samples(std::span<const Ticks> at, std::span<const std::uint8_t> samples);
  // The card's output is switched on or off (DSP commands D1h, reset).
  void card_output(Ticks at, bool on);
  // PIT channel 2 and port 61h, as the PIT reports them after a change.
  void speaker(Ticks at, const SpeakerState& state);

  // Appends to `out` every output sample that ends by `t`, in order.
  void render_to(Ticks t, std::vector<std::int16_t>& out);
  // Nobody listens: forgets what the sources did before `t` without mixing it.
  void skip_to(Ticks t);

 private:
  void set_card_level(Ticks at);

  StepSignal<std::int32_t> card_;  // the DAC's level, 0 while the output is off
  StepSignal<SpeakerState> speaker_;
  std::uint8_t card_sample_ = 0x80;
  bool card_on_ = false;
  std::int64_t next_ = 0;  // the next output sample
};

}  // namespace trelk
