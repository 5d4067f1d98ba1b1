// A sine tone as 16-bit samples, for the tests of the sound converters.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace trelk::testing {

inline std::vector<std::int16_t> SineTone(double hz, double rate_hz, std::size_t n, double amplitude) {
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate_hz)));
  }
  return s;
}

}  // namespace trelk::testing
