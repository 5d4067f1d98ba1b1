#pragma once
// Paces a machine to the wall clock: whenever the machine's clock jumps ahead
// of the wall clock, the host sleeps until the wall clock catches up, so a
// waiting or polling program costs the host almost nothing. Sleeps shorter
// than kMinSleep, or than the lead the host asks for, are saved up (the
// machine runs that much early), so that a loop of 1 ms waits wakes the host
// only every 10 ms: a wake-up costs more than the millisecond it paces. A
// machine that falls far behind (a slow host, a stopped process) is not raced
// forward to catch up: it is let off all but kMaxLag of its lag.
#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace trelk {

class RealtimePacer {
 public:
  using Nanos = std::chrono::nanoseconds;
  static constexpr Nanos kMinSleep = std::chrono::milliseconds(10);
  static constexpr Nanos kMaxLag = std::chrono::milliseconds(100);

  // Where wall time comes from and how to wait for it; tests give their own.
  struct WallClock {
    std::function<Nanos()> now;
    std::function<void(Nanos)> sleep_until;
  };
  static WallClock steady_clock();

  // Machine time 0 is the wall time at construction.
  explicit RealtimePacer(WallClock wall = steady_clock());

  // The machine's clock reads `machine_now`: wait until the wall clock does
  // too, once the machine is at least `least` ahead. True when it slept.
  bool pace(Ticks machine_now, Nanos least = kMinSleep);
  // How long the wall clock takes to reach `machine_now`; 0 when it has.
  Nanos ahead(Ticks machine_now) const;

  static Nanos from_ticks(Ticks t);

 private:
  WallClock wall_;
  Nanos start_;  // the wall time of machine time 0
};

}  // namespace trelk
