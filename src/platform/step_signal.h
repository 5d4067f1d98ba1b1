#pragma once
// A value that holds until it changes, as a DAC's output or what drives the
// speaker cone does. Sources set new values at their times; the mixer walks
// consecutive intervals, which consumes the changes it has passed.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace trelk {

template <class Value>
class StepSignal {
 public:
  // From `at` on the value is `value`. A time before an earlier change or
  // before the end of the last interval walked is taken as that time.
  void set(Ticks at, const Value& value) {
    at = std::max(at, consumed_);
    if (changes_.empty() || changes_.back().first < at) {
      changes_.emplace_back(at, value);
    } else {
      changes_.back().second = value;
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
    for (; next_ < changes_.size() && changes_[next_].first < to; ++next_) {
      auto& [at, value] = changes_[next_];
      if (at > t) {
        visit(value_, t, at);
        t = at;
      }
      value_ = std::move(value);
    }
    forget_consumed();
    visit(value_, t, to);
    consumed_ = to;
  }

 private:
  // The mixer walks a sample at a time: the changes passed go when all are
  // passed, or when they are most of what is kept.
  void forget_consumed() {
    if (next_ == changes_.size()) {
      changes_.clear();
      next_ = 0;
    } else if (next_ >= kForgetAfter && next_ * 2 >= changes_.size()) {
      changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(next_));
      next_ = 0;
    }
  }

  static constexpr std::size_t kForgetAfter = 1024;

  Value value_{};  // the value at `consumed_`
  Ticks consumed_ = 0;
  std::vector<std::pair<Ticks, Value>> changes_;  // in time order; from changes_[next_] on not passed yet
  std::size_t next_ = 0;
};

}  // namespace trelk
