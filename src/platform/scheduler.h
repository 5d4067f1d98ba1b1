#pragma once
// Events that devices schedule at absolute machine times. An event is removed
// before its action runs, so an action may schedule again (re-arm from its own
// due time) or cancel others.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include "platform/clock.h"

namespace trelk {

class Scheduler {
 public:
  using EventId = std::uint64_t;
  using Action = std::function<void()>;
  static constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

  // Events due at the same time run in the order they were scheduled.
  EventId schedule(Ticks at, Action action);
  // An event that runs before every event scheduled with schedule() for the
  // same time, whenever either was scheduled: what comes from outside the
  // machine (the player's input) takes effect at a place that its time alone
  // fixes, so that a replay meets it there again.
  EventId schedule_first(Ticks at, Action action);
  void cancel(EventId id);
  // Kept, not looked up: every safe point asks.
  Ticks next_due() const { return next_due_; }
  // Runs one event due at or before `now`; false when none is due.
  bool run_one_due(Ticks now);

 private:
  enum class Lane { kFirst, kInOrder };
  using Key = std::tuple<Ticks, Lane, EventId>;
  EventId add(Ticks at, Lane lane, Action action);
  void find_next_due() { next_due_ = events_.empty() ? kNever : std::get<Ticks>(events_.begin()->first); }

  std::map<Key, Action> events_;
  std::map<EventId, Key> key_of_;
  Ticks next_due_ = kNever;
  EventId next_id_ = 1;
};

}  // namespace trelk
