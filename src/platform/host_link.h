#pragma once
#include "platform/clock.h"

namespace trelk {

// What the machine asks of whoever runs it. The machine calls `clock_jumped`
// whenever a wait moves its clock forward: a real-time host sleeps there until
// the wall clock catches up, a headless one returns at once.
class HostLink {
 public:
  virtual ~HostLink() = default;
  virtual void clock_jumped(Ticks now) = 0;
};

}  // namespace trelk
