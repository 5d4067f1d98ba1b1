/*
 * Averages a held level over consecutive intervals, weighting each value by the ticks it lasted
 * and dropping the changes it has passed.
 */
#include "platform/step_signal.h"

#include <algorithm>

namespace trelk {

void StepSignal::set(Ticks at, std::int32_t level) {
  at = std::max(at, consumed_);
  if (!changes_.empty()) at = std::max(at, changes_.back().first);
  if (!changes_.empty() && changes_.back().first == at) {
    changes_.back().second = level;
  } else {
    changes_.emplace_back(at, level);
  }
}

std::int32_t StepSignal::average(Ticks from, Ticks to) {
  from = std::max(from, consumed_);
  // An empty interval returns the current level, which also keeps the division below from a zero
  // divisor.
  if (to <= from) return level_;
  std::int64_t sum = 0;
  Ticks t = from;
  std::int32_t level = level_;
  while (!changes_.empty() && changes_.front().first < to) {
    const auto [at, next_level] = changes_.front();
    changes_.pop_front();
    if (at > t) {
      sum += std::int64_t{level} * (at - t);
      t = at;
    }
    level = next_level;
  }
  sum += std::int64_t{level} * (to - t);
  level_ = level;
  consumed_ = to;
  // Level 0 for 3 ticks, then 100 for 1 tick averages to 100 / 4 = 25; a fraction is cut toward
  // zero.
  return static_cast<std::int32_t>(sum / (to - from));
}

}  // namespace trelk
