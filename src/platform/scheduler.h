#pragma once
// Events that devices schedule at absolute machine times. An event is removed
// before its action runs, so an action may schedule again (re-arm from its own
// due time) or cancel others.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "platform/clock.h"

namespace trelk {

class Scheduler {
 public:
  using EventId = std::uint64_t;
  using Action = std::function<void()>;
  static constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

  // Events due at the same time run in the order they were scheduled.
  EventId schedule(Ticks at, Action action);
  void cancel(EventId id);
  Ticks next_due() const { return events_.empty() ? kNever : events_.begin()->first.first; }
  // Runs one event due at or before `now`; false when none is due.
  bool run_one_due(Ticks now);

 private:
  using Key = std::pair<Ticks, EventId>;
  std::map<Key, Action> events_;
  std::map<EventId, Ticks> due_of_;
  EventId next_id_ = 1;
};

}  // namespace trelk
