#pragma once
// The PC speaker as a listener hears it: driven (the cone pulled in) while
// PIT channel 2's output reaches it through port 61h bit 1. The PIT reports
// each change of that state; between changes the output is a function of
// time that only changes at whole PIT counts, so the time it is driven over
// an interval is summed count by count, exactly.
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/clock.h"
#include "platform/pit.h"

namespace trelk {

class SpeakerSignal {
 public:
  // From `at` on the speaker follows `state`. A time before an earlier change
  // or before the end of the last interval asked for is taken as that time.
  void set(Ticks at, const SpeakerState& state);
  // The ticks within [from, to) in which the speaker is driven; `from` is the
  // end of the interval asked for before (or later).
  Ticks driven_ticks(Ticks from, Ticks to);

 private:
  static Ticks driven_in(const SpeakerState& state, Ticks from, Ticks to);

  SpeakerState state_;  // the state at `consumed_`
  Ticks consumed_ = 0;
  std::deque<std::pair<Ticks, SpeakerState>> changes_;  // in time order, all at or after consumed_
};

}  // namespace trelk
