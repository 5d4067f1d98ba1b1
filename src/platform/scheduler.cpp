/*
 * Keeps events in a map sorted by time, lane and id, with a second map from id to key for
 * cancelling. Both maps and next_due_ must change together.
 */
#include "platform/scheduler.h"

#include <algorithm>

namespace trelk {

Scheduler::EventId Scheduler::add(Ticks at, Lane lane, Action action) {
  const EventId id = next_id_++;
  const Key key{at, lane, id};
  events_.emplace(key, std::move(action));
  key_of_.emplace(id, key);
  next_due_ = std::min(next_due_, at);
  return id;
}

Scheduler::EventId Scheduler::schedule(Ticks at, Action action) { return add(at, Lane::kInOrder, std::move(action)); }

Scheduler::EventId Scheduler::schedule_first(Ticks at, Action action) {
  return add(at, Lane::kFirst, std::move(action));
}

void Scheduler::cancel(EventId id) {
  const auto it = key_of_.find(id);
  // An id that has already run or been cancelled is ignored.
  if (it == key_of_.end()) return;
  events_.erase(it->second);
  key_of_.erase(it);
  find_next_due();
}

bool Scheduler::run_one_due(Ticks now) {
  if (next_due_ > now) return false;
  // The node owns the action, which can therefore change the maps while it runs.
  auto node = events_.extract(events_.begin());
  key_of_.erase(std::get<EventId>(node.key()));
  find_next_due();
  node.mapped()();
  return true;
}

}  // namespace trelk
