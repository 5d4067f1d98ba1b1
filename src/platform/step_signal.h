#pragma once
// A value that holds until it changes, as a DAC's output or what drives the
// speaker cone does. Sources set new values at their times; the mixer walks
// consecutive intervals, which consumes the changes it has passed.
#include <algorithm>
#include <deque>
#include <utility>

#include "platform/clock.h"

namespace trelk {

template <class Value>
class StepSignal {
 public:
  // From `at` on the value is `value`. A time before an earlier change or
  // before the end of the last interval walked is taken as that time.
  void set(Ticks at, const Value& value) {
    at = std::max(at, consumed_);
    if (!changes_.empty()) at = std::max(at, changes_.back().first);
    if (!changes_.empty() && changes_.back().first == at) {
      changes_.back().second = value;
    } else {
      changes_.emplace_back(at, value);
    }
  }

  // Calls visit(value, from, to) for each stretch of [from, to) that holds
  // one value, in order; `from` is the end of the interval walked before (or
  // later).
  template <class Visit>
  void walk(Ticks from, Ticks to, Visit visit) {
    from = std::max(from, consumed_);
    if (to <= from) return;
    Ticks t = from;
    while (!changes_.empty() && changes_.front().first < to) {
      auto [at, next] = std::move(changes_.front());
      changes_.pop_front();
      if (at > t) {
        visit(value_, t, at);
        t = at;
      }
      value_ = std::move(next);
    }
    visit(value_, t, to);
    consumed_ = to;
  }

 private:
  Value value_{};  // the value at `consumed_`
  Ticks consumed_ = 0;
  std::deque<std::pair<Ticks, Value>> changes_;  // in time order, all at or after consumed_
};

}  // namespace trelk
