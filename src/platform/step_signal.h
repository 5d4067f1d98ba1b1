#pragma once
// A level that holds until it changes, as a DAC's output or a speaker cone
// does. Sources set new levels at their times; the mixer asks for the average
// over consecutive intervals, which consumes the changes it has passed.
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/clock.h"

namespace trelk {

class StepSignal {
 public:
  // From `at` on the level is `level`. A time before an earlier change or
  // before the end of the last interval asked for is taken as that time.
  void set(Ticks at, std::int32_t level);
  // The mean level over [from, to), rounded toward zero; `from` is the end
  // of the interval asked for before (or later), and to > from.
  std::int32_t average(Ticks from, Ticks to);

 private:
  std::int32_t level_ = 0;  // the level at `consumed_`
  Ticks consumed_ = 0;
  std::deque<std::pair<Ticks, std::int32_t>> changes_;  // in time order, all at or after consumed_
};

}  // namespace trelk
