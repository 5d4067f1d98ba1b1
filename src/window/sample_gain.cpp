#include "window/sample_gain.h"

#include <algorithm>
#include <limits>

namespace trelk {

void SampleGain::apply(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out) const {
  // A fixed-point factor, so that a sample costs a multiply and a shift.
  constexpr int kShift = 16;
  const std::int64_t factor = (std::int64_t{percent_} << kShift) / 100;
  out.resize(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [factor](std::int16_t s) {
    const std::int64_t scaled = (s * factor) >> kShift;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
  });
}

}  // namespace trelk
