#include "host/polyphase_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace trelk {

namespace {

// Taps at the lower of the two rates: the transition band is about 0.1 of it.
constexpr int kTapsAtLowerRate = 48;
// Lanes summed apart, so that the compiler can keep them in vector registers.
constexpr int kLanes = 8;

double kaiser_beta(double stopband_db) { return 0.1102 * (stopband_db - 8.7); }

// The window's transition width for `taps` taps, as a fraction of their rate.
double transition(double stopband_db, double taps) {
  return (stopband_db - 7.95) / (2.285 * 2 * std::numbers::pi * taps);
}

double sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Four floats in one register, as GCC and Clang both build them.
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* at) {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The output at a place between two phases' rows: each row's sum of products
// with the input, weighed by how near the place is to it.
float between(const float* in, const float* row, const float* next_row, float weight, int taps) {
  Lanes here[2] = {};
  Lanes there[2] = {};
  for (int i = 0; i < taps; i += kLanes) {
    for (int k = 0; k < 2; ++k) {
      const Lanes x = load(in + i + 4 * k);
      here[k] += x * load(row + i + 4 * k);
      there[k] += x * load(next_row + i + 4 * k);
    }
  }
  const Lanes sum = here[0] + here[1] + weight * (there[0] + there[1] - here[0] - here[1]);
  return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

// Rounded to the nearest sample, halves away from zero.
std::int16_t to_sample(float v) {
  const float clamped = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(clamped + std::copysign(0.5f, clamped));
}

}  // namespace

PolyphaseResampler::PolyphaseResampler(double from_hz, double to_hz) : from_hz_(from_hz), to_hz_(to_hz) {
  const double lower = std::min(from_hz, to_hz);
  const double stretch = from_hz / lower;  // input samples to one at the lower rate
  taps_ = static_cast<int>(std::ceil(kTapsAtLowerRate * stretch / kLanes)) * kLanes;
  // The stopband starts at half the lower rate; the cutoff, in cycles an input sample, below it.
  const double cutoff = (0.5 - transition(kStopbandDb, kTapsAtLowerRate) / 2) * lower / from_hz;
  const double half = taps_ / 2.0;
  const double beta = kaiser_beta(kStopbandDb);
  const double window_norm = std::cyl_bessel_i(0.0, beta);
  rows_.resize(static_cast<std::size_t>(kPhases + 1) * taps_);
  for (int phase = 0; phase <= kPhases; ++phase) {
    float* row = &rows_[static_cast<std::size_t>(phase) * taps_];
    // Tap j weighs the input sample at (phase / kPhases + half - 1 - j) before the output's place.
    double sum = 0;
    std::vector<double> taps(static_cast<std::size_t>(taps_));
    for (int j = 0; j < taps_; ++j) {
      const double t = static_cast<double>(phase) / kPhases + half - 1 - j;
      const double r = t / half;
      const double window = r <= -1 || r >= 1 ? 0 : std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / window_norm;
      taps[static_cast<std::size_t>(j)] = sinc(2 * cutoff * t) * window;
      sum += taps[static_cast<std::size_t>(j)];
    }
    // Each phase passes a constant as it is: no ripple from phase to phase.
    for (int j = 0; j < taps_; ++j) row[j] = static_cast<float>(taps[static_cast<std::size_t>(j)] / sum);
  }
  held_.assign(static_cast<std::size_t>(taps_ / 2 - 1), 0.0f);
  set_speed(1);
}

void PolyphaseResampler::set_speed(double speed) {
  step_ = static_cast<std::uint64_t>(std::llround(from_hz_ * speed / to_hz_ * std::ldexp(1.0, kFractionBits)));
}

void PolyphaseResampler::convert(std::span<const std::int16_t> in, std::vector<std::int16_t>& out) {
  held_.insert(held_.end(), in.begin(), in.end());
  constexpr int kInterpolationBits = kFractionBits - 8;  // below the phase's (kPhases = 256)
  static_assert(kPhases == 1 << 8);
  constexpr float kInterpolationUnit = 1.0f / (1u << kInterpolationBits);
  std::size_t first = skip_;
  const auto taps = static_cast<std::size_t>(taps_);
  while (first + taps <= held_.size()) {
    const std::uint32_t phase = fraction_ >> kInterpolationBits;
    const float weight = static_cast<float>(fraction_ & ((1u << kInterpolationBits) - 1)) * kInterpolationUnit;
    const float* row = &rows_[phase * taps];
    out.push_back(to_sample(between(&held_[first], row, row + taps, weight, taps_)));
    const std::uint64_t place = fraction_ + step_;
    first += static_cast<std::size_t>(place >> kFractionBits);
    fraction_ = static_cast<std::uint32_t>(place);
  }
  const std::size_t gone = std::min(first, held_.size());
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(gone));
  skip_ = first - gone;
}

}  // namespace trelk
