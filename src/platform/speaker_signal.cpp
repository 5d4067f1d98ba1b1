/*
 * Measures how long the speaker is driven within consecutive intervals. Changes are queued by
 * time; driven_ticks takes those before the interval's end off the queue, and driven_in adds up
 * the stretches under each state.
 */
#include "platform/speaker_signal.h"

#include <algorithm>

namespace trelk {

void SpeakerSignal::set(Ticks at, const SpeakerState& state) {
  at = std::max(at, consumed_);
  if (!changes_.empty()) at = std::max(at, changes_.back().first);
  if (!changes_.empty() && changes_.back().first == at) {
    changes_.back().second = state;
  } else {
    changes_.emplace_back(at, state);
  }
}

Ticks SpeakerSignal::driven_in(const SpeakerState& state, Ticks from, Ticks to) {
  if (!state.data) return 0;
  Ticks driven = 0;
  for (Ticks t = from; t < to;) {
    // The output holds until the next whole count after the state's phase.
    const Ticks next_count = state.phase + ((t - state.phase) / kTicksPerPitCount + 1) * kTicksPerPitCount;
    // The level is sampled once per stretch, so a stretch must not cross a count boundary, the
    // phase or the interval's end.
    const Ticks next = std::min(to, t < state.phase ? state.phase : next_count);
    if (state.level(t)) driven += next - t;
    t = next;
  }
  return driven;
}

Ticks SpeakerSignal::driven_ticks(Ticks from, Ticks to) {
  from = std::max(from, consumed_);
  if (to <= from) return 0;
  Ticks driven = 0;
  Ticks t = from;
  // A change exactly at `to` stays queued for the next interval.
  while (!changes_.empty() && changes_.front().first < to) {
    const auto [at, next_state] = changes_.front();
    changes_.pop_front();
    if (at > t) {
      driven += driven_in(state_, t, at);
      t = at;
    }
    state_ = next_state;
  }
  driven += driven_in(state_, t, to);
  consumed_ = to;
  return driven;
}

}  // namespace trelk
