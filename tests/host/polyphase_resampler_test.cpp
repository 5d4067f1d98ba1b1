#include "host/polyphase_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/sine_tone.h"

namespace trelk {
namespace {

// Two seconds of a tone converted in batches of a frame's worth, as the machine hands them over.
std::vector<std::int16_t> convert(double tone_hz, double from_hz, double to_hz, double speed = 1) {
  const auto in = testing::SineTone(tone_hz, from_hz, static_cast<std::size_t>(2 * from_hz), 10'000);
  PolyphaseResampler resampler(from_hz, to_hz);
  resampler.set_speed(speed);
  std::vector<std::int16_t> out;
  for (std::size_t at = 0; at < in.size(); at += 234) {
    resampler.convert(std::span(in).subspan(at, std::min<std::size_t>(234, in.size() - at)), out);
  }
  return out;
}

// The tone at `hz` fitted by least squares over the middle of `s` (past the
// filter's start): its amplitude, and in dB how far below it everything else
// is (images, aliases, the table's error and the rounding).
struct Fit {
  double amplitude;
  double rejection_db;
};

Fit fit_tone(const std::vector<std::int16_t>& s, double hz, double rate_hz) {
  const std::size_t from = s.size() / 4;
  const std::size_t to = s.size() - s.size() / 4;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double w = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate_hz;
    const double si = std::sin(w), co = std::cos(w);
    ss += si * si, cc += co * co, sc += si * co, ys += s[i] * si, yc += s[i] * co;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;
  const double b = (yc * ss - ys * sc) / det;
  double tone_power = 0, rest_power = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double w = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate_hz;
    const double fitted = a * std::sin(w) + b * std::cos(w);
    tone_power += fitted * fitted;
    rest_power += (s[i] - fitted) * (s[i] - fitted);
  }
  return {std::hypot(a, b), 10 * std::log10(tone_power / std::max(rest_power, 1e-9))};
}

double power_db(const std::vector<std::int16_t>& s, double reference) {
  double p = 0;
  for (std::size_t i = s.size() / 4; i < s.size() - s.size() / 4; ++i) p += double(s[i]) * s[i];
  p /= static_cast<double>(s.size() / 2);
  return 10 * std::log10(std::max(p, 1e-9) / (reference * reference / 2));
}

struct Rates {
  double from_hz;
  double to_hz;
};
// The machine's rate and the card's lowest, to what devices ask for.
constexpr Rates kRates[] = {{16'393, 48'000}, {16'393, 44'100}, {16'393, 22'050}, {16'393, 96'000}, {16'393, 11'025},
                            {16'393, 8'000},  {8'196, 48'000},  {8'196, 44'100},  {8'196, 8'000}};

TEST(PolyphaseResampler, KeepsATonesLevelAndPitchWithItsImagesFarBelow) {
  for (const auto& [from, to] : kRates) {
    const double lower = std::min(from, to);
    for (const double hz : {0.05 * lower, 0.2 * lower, 0.38 * lower}) {
      const auto out = convert(hz, from, to);
      EXPECT_NEAR(static_cast<double>(out.size()), 2 * to, PolyphaseResampler(from, to).taps() * to / from + 2)
          << from << " -> " << to;
      const Fit fit = fit_tone(out, hz, to);
      EXPECT_NEAR(20 * std::log10(fit.amplitude / 10'000), 0, 0.05) << from << " -> " << to << ", " << hz << " Hz";
      EXPECT_GT(fit.rejection_db, 75) << from << " -> " << to << ", " << hz << " Hz";
    }
  }
}

// A tone the lower rate cannot hold: above half the device's rate it would
// come back as an alias; just above half the input's it is what an image is.
TEST(PolyphaseResampler, DropsWhatTheLowerRateCannotHold) {
  for (const auto& [from, to] : kRates) {
    if (to >= from) continue;
    for (const double hz : {0.56 * to, 0.7 * to, 0.49 * from}) {
      if (hz >= from / 2) continue;  // the input itself cannot hold it
      EXPECT_LT(power_db(convert(hz, from, to), 10'000), -75) << from << " -> " << to << ", " << hz << " Hz";
    }
  }
}

TEST(PolyphaseResampler, ASpeedAboveOneTakesMoreInputForTheSameOutput) {
  for (const double speed : {0.995, 1.005}) {
    const auto out = convert(1'000, 16'393, 48'000, speed);
    EXPECT_NEAR(static_cast<double>(out.size()), 2 * 48'000 / speed, 100) << speed;
    const Fit fit = fit_tone(out, 1'000 * speed, 48'000);
    EXPECT_NEAR(fit.amplitude, 10'000, 50) << speed;
    EXPECT_GT(fit.rejection_db, 75) << speed;
  }
}

TEST(PolyphaseResampler, SameBatchesGiveTheSameSamples) {
  EXPECT_EQ(convert(440, 16'393, 44'100), convert(440, 16'393, 44'100));
}

}  // namespace
}  // namespace trelk
