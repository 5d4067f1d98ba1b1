#pragma once
// Machine time: an exact integer count of the PC's 14.318184 MHz crystal. The PIT
// runs at a twelfth of it, so PIT counts are whole numbers of ticks; periodic
// sources compute their n-th event from n, never by summing rounded deltas.
#include <cstdint>

namespace trelk {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 14'318'184;
inline constexpr Ticks kTicksPerPitCount = 12;  // PIT input: 1,193,182 Hz
inline constexpr Ticks kPitHz = kTicksPerSecond / kTicksPerPitCount;

// The time of the n-th event of a source that fires `per_second` times a second.
constexpr Ticks nth_event(std::int64_t n, std::int64_t per_second) { return n * kTicksPerSecond / per_second; }
constexpr Ticks ticks_from_ms(std::int64_t ms) { return nth_event(ms, 1000); }
constexpr Ticks ticks_from_us(std::int64_t us) { return nth_event(us, 1'000'000); }
constexpr std::int64_t ms_from_ticks(Ticks t) { return t * 1000 / kTicksPerSecond; }

// The one source of time on a machine. Only the machine moves it: work spends
// time, and a wait jumps to the next event.
class Clock {
 public:
  Ticks now() const { return now_; }
  void spend(Ticks cost) { now_ += cost; }
  void jump_to(Ticks t) {
    if (t > now_) now_ = t;
  }

 private:
  Ticks now_ = 0;
};

}  // namespace trelk
