/*
 * Sends one second of a generated sine through a resampler and judges the output by its length,
 * its zero crossings and its peak. Every test goes through convert_second, which builds a fresh
 * resampler, so no state passes from one conversion to the next.
 */
#include "host/audio_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sound_mixer.h"
#include "support/sine_tone.h"

namespace trelk {
namespace {

// A sine steps from negative to non-negative once a cycle, so for one second of sound the count is
// the pitch in Hz. A tone that starts at zero has no negative sample before it, which can cost one
// crossing.
int rising_crossings(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// Converts a second of a tone in batches of a frame's worth, as the machine hands them over.
std::vector<std::int16_t> convert_second(double tone_hz, double to_hz, double speed = 1) {
  const auto in =
      testing::SineTone(tone_hz, SoundMixer::kRateHz, static_cast<std::size_t>(SoundMixer::kRateHz), 10'000);
  AudioResampler resampler(SoundMixer::kRateHz, to_hz);
  resampler.set_speed(speed);
  std::vector<std::int16_t> out;
  // The last batch is usually shorter than 799, and the min keeps the subspan inside the input.
  for (std::size_t at = 0; at < in.size(); at += 799) {
    resampler.convert(std::span(in).subspan(at, std::min<std::size_t>(799, in.size() - at)), out);
  }
  // Must follow the last batch and come before any measuring, since it completes the same output
  // vector.
  resampler.finish(out);
  return out;
}

TEST(AudioResampler, KeepsPitchLengthAndLoudnessAtEachDeviceRate) {
  for (const double to_hz : {44'100.0, 48'000.0, 22'050.0}) {
    const auto out = convert_second(1000, to_hz);
    EXPECT_NEAR(static_cast<double>(out.size()), to_hz, 2) << to_hz;
    EXPECT_NEAR(rising_crossings(out), 1000, 1) << to_hz;
    const auto peak = *std::ranges::max_element(out);
    EXPECT_NEAR(peak, 10'000, 300) << to_hz;
  }
}

TEST(AudioResampler, ASpeedAboveOneGivesFewerSamplesOfTheSameTone) {
  for (const double speed : {1.005, 0.995}) {
    const auto out = convert_second(1000, 48'000, speed);
    // Speed 1.005 gives about 47,761 samples and 0.995 about 48,241.
    EXPECT_NEAR(static_cast<double>(out.size()), 48'000 / speed, 2) << speed;
    EXPECT_NEAR(rising_crossings(out), 1000, 1) << speed << ": a second of the tone still";
  }
}

TEST(AudioResampler, DropsWhatTheDeviceCannotPlay) {
  // 30 kHz is above half of 44.1 kHz: a band-limited converter leaves next to nothing of it.
  const auto out = convert_second(30'000, 44'100);
  const std::span steady = std::span(out).subspan(1000, out.size() - 2000);  // past the start and the end
  // The projection only steers the comparison: max returns the sample itself, which may be
  // negative, so the check below takes abs again.
  const auto peak = std::ranges::max(steady, {}, [](std::int16_t s) { return std::abs(s); });
  EXPECT_LT(std::abs(peak), 500) << "of 10,000";
}

TEST(AudioResampler, SameBatchesGiveTheSameSamples) {
  EXPECT_EQ(convert_second(440, 44'100), convert_second(440, 44'100));
}

}  // namespace
}  // namespace trelk
