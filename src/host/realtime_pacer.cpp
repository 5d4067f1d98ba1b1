/*
 * Maps machine ticks to wall time through one anchor, start_, and sleeps until the mapped moment
 * when the lead is large enough. Only pace moves the anchor.
 */
#include "host/realtime_pacer.h"

#include <algorithm>
#include <thread>

namespace trelk {

RealtimePacer::WallClock RealtimePacer::steady_clock() {
  using Steady = std::chrono::steady_clock;
  return {[] { return std::chrono::duration_cast<Nanos>(Steady::now().time_since_epoch()); },
          [](Nanos t) {
            std::this_thread::sleep_until(Steady::time_point(std::chrono::duration_cast<Steady::duration>(t)));
          }};
}

// start_ is read from wall_, so wall_ must stay declared before it.
RealtimePacer::RealtimePacer(WallClock wall) : wall_(std::move(wall)), start_(wall_.now()) {}

RealtimePacer::Nanos RealtimePacer::from_ticks(Ticks t) {
  // Whole seconds first, so that the product cannot overflow.
  constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  return Nanos((t / kTicksPerSecond) * kNanosPerSecond + (t % kTicksPerSecond) * kNanosPerSecond / kTicksPerSecond);
}

RealtimePacer::Nanos RealtimePacer::ahead(Ticks machine_now) const {
  return std::max(Nanos{0}, start_ + from_ticks(machine_now) - wall_.now());
}

bool RealtimePacer::pace(Ticks machine_now, Nanos least) {
  const Nanos due = start_ + from_ticks(machine_now);
  const Nanos now = wall_.now();
  if (due > now && due - now >= least) {
    wall_.sleep_until(due);
    return true;
  }
  // At 250 ms behind with a kMaxLag of 100 ms, start_ moves 150 ms later and 100 ms of lag remain.
  if (now - due > kMaxLag) start_ += now - due - kMaxLag;
  return false;
}

}  // namespace trelk
