#include "platform/scheduler.h"

namespace trelk {

Scheduler::EventId Scheduler::schedule(Ticks at, Action action) {
  const EventId id = next_id_++;
  events_.emplace(Key{at, id}, std::move(action));
  due_of_.emplace(id, at);
  return id;
}

void Scheduler::cancel(EventId id) {
  const auto it = due_of_.find(id);
  if (it == due_of_.end()) return;
  events_.erase(Key{it->second, id});
  due_of_.erase(it);
}

bool Scheduler::run_one_due(Ticks now) {
  if (events_.empty() || events_.begin()->first.first > now) return false;
  auto node = events_.extract(events_.begin());
  due_of_.erase(node.key().second);
  node.mapped()();
  return true;
}

}  // namespace trelk
