#pragma once
// The player's volume: a gain on the samples a listener hears, in percent
// (0 mutes, 100 leaves them as they are), clipped at the 16-bit range.
#include <cstdint>
#include <span>
#include <vector>

namespace trelk {

class SampleGain {
 public:
  explicit SampleGain(int percent) : percent_(percent) {}

  bool changes_nothing() const { return percent_ == 100; }
  // `samples` at the gain, in `out` (which is reused).
  void apply(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out) const;

 private:
  int percent_;
};

}  // namespace trelk
