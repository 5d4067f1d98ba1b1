/*
 * Mixes two timed sources into signed 16-bit samples. The setters only record a level with its
 * time in a step signal; render_to later walks both signals one sample interval at a time and sums
 * level times ticks. Rendering and skipping consume those changes and advance the same sample
 * counter.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <limits>

namespace trelk {

namespace {
constexpr std::int32_t kSilence = 0x80;
}  // namespace

// Computed from the stored sample and switch, so a sample taken while the output is off sounds
// once it goes on. Sample 0xFF gives 127 * 128 = 16256.
void SoundMixer::set_card_level(Ticks at) { card_.set(at, card_on_ ? (card_sample_ - kSilence) * kCardScale : 0); }

void SoundMixer::card_sample(Ticks at, std::uint8_t sample) {
  card_sample_ = sample;
  set_card_level(at);
}

void SoundMixer::card_samples(std::span<const Ticks> at, std::span<const std::uint8_t> samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) card_sample(at[i], samples[i]);
}

void SoundMixer::card_output(Ticks at, bool on) {
  card_on_ = on;
  set_card_level(at);
}

void SoundMixer::speaker(Ticks at, const SpeakerState& state) { speaker_.set(at, state); }

void SoundMixer::render_to(Ticks t, std::vector<std::int16_t>& out) {
  // An interval that ends after t waits for a later call: from the start, t = 600 renders samples
  // 0 and 1.
  for (Ticks from = next_ << kSampleShift; from + kTicksPerSample <= t; from += kTicksPerSample) {
    const Ticks to = from + kTicksPerSample;
    std::int64_t card = 0;  // level x ticks
    card_.walk(from, to, [&](std::int32_t level, Ticks a, Ticks b) { card += std::int64_t{level} * (b - a); });
    Ticks driven = 0;
    speaker_.walk(from, to, [&](const SpeakerState& state, Ticks a, Ticks b) { driven += state.driven_ticks(a, b); });
    const auto mixed = static_cast<std::int32_t>((card + driven * kSpeakerLevel) >> kSampleShift);
    out.push_back(static_cast<std::int16_t>(std::clamp<std::int32_t>(mixed, std::numeric_limits<std::int16_t>::min(),
                                                                     std::numeric_limits<std::int16_t>::max())));
    ++next_;
  }
}

void SoundMixer::skip_to(Ticks t) {
  const auto ignore = [](const auto&, Ticks, Ticks) {};
  card_.walk(0, t, ignore);
  speaker_.walk(0, t, ignore);
  // Rounds up, so a sample that began before t is dropped whole: t = 300 continues at sample 2.
  next_ = std::max(next_, (t + kTicksPerSample - 1) >> kSampleShift);
}

}  // namespace trelk
