/*
 * Keeps the pointer's position, buttons and movement counts from host input, and answers the
 * program's INT 33h calls from them. Moves and button changes only set bits in pending_;
 * deliver_events later passes those the program asked for to its routine, with the state as it is
 * at that moment. Two scope guards keep that call from being interrupted or entered again.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace trelk {

namespace {
// The driver's coordinates in mode 13h: 640 by 200, the pointer in the middle.
constexpr int kDefaultMaxX = 639;
constexpr int kDefaultMaxY = 199;
constexpr int kButtons = 3;
constexpr std::uint8_t kButtonBits = 0b0000'0111;

// The interrupt flag as it was, put back when the routine returns or unwinds.
class InterruptsOff {
 public:
  explicit InterruptsOff(Cpu& cpu) : cpu_(cpu), was_on_(cpu.interrupts_enabled()) { cpu_.cli(); }
  ~InterruptsOff() {
    if (was_on_) cpu_.sti();
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  Cpu& cpu_;
  bool was_on_;
};

// Set while the event routine runs, so that it is never entered twice.
class Delivering {
 public:
  explicit Delivering(bool& flag) : flag_(flag) { flag_ = true; }
  ~Delivering() { flag_ = false; }
  Delivering(const Delivering&) = delete;
  Delivering& operator=(const Delivering&) = delete;

 private:
  bool& flag_;
};

// The limits are signed and may come in either order: 100 and FFF6h give -10 to 100.
std::pair<int, int> ordered(std::uint16_t a, std::uint16_t b) {
  const int lo = static_cast<std::int16_t>(a);
  const int hi = static_cast<std::int16_t>(b);
  return {std::min(lo, hi), std::max(lo, hi)};
}
}  // namespace

MouseDriver::MouseDriver(Cpu& cpu) : cpu_(cpu) { reset(); }

void MouseDriver::reset() {
  min_x_ = 0;
  max_x_ = kDefaultMaxX;
  min_y_ = 0;
  max_y_ = kDefaultMaxY;
  mickeys_per_8_x_ = 8;
  mickeys_per_8_y_ = 16;
  remainder_x_ = remainder_y_ = 0;
  event_mask_ = 0;
  routine_ = {};
  pending_ = 0;
  // Must follow the ranges above, since set_position clamps to them; the result is 320, 100. The
  // held buttons and the mickey counts outlast a reset.
  set_position((kDefaultMaxX + 1) / 2, (kDefaultMaxY + 1) / 2);
}

void MouseDriver::set_position(int x, int y) {
  x_ = std::clamp(x, min_x_, max_x_);
  y_ = std::clamp(y, min_y_, max_y_);
}

void MouseDriver::int33(Registers& regs) {
  switch (regs.ax) {
    case mouse_function::kReset:
      reset();
      regs.ax = kPresent;
      regs.bx = kButtonCount;
      break;
    case mouse_function::kPositionAndButtons:
      regs.bx = buttons_;
      regs.cx = static_cast<std::uint16_t>(x_);
      regs.dx = static_cast<std::uint16_t>(y_);
      break;
    case mouse_function::kSetPosition:
      set_position(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
      break;
    case mouse_function::kHorizontalRange:
      std::tie(min_x_, max_x_) = ordered(regs.cx, regs.dx);
      // Pulls the pointer into the new range at once if it now lies outside.
      set_position(x_, y_);
      break;
    case mouse_function::kVerticalRange:
      std::tie(min_y_, max_y_) = ordered(regs.cx, regs.dx);
      set_position(x_, y_);
      break;
    case mouse_function::kSetEventRoutine:
      event_mask_ = regs.cx;
      routine_ = {regs.es, regs.dx};
      break;
    case mouse_function::kMickeyRatio:
      // At least 1, because moved_pixels divides by it.
      mickeys_per_8_x_ = std::max(1, static_cast<int>(regs.cx & 0x7FFF));
      mickeys_per_8_y_ = std::max(1, static_cast<int>(regs.dx & 0x7FFF));
      break;
    default:
      break;
  }
}

// Carries the fraction over, so slow moves are not lost. At 16 mickeys per 8 pixels, 3 mickeys
// make 24: one pixel, with 8 left; one more mickey makes 16, the next pixel. Division truncates
// toward zero, so leftward and upward moves behave the same with a negative remainder.
int MouseDriver::moved_pixels(int& remainder, int mickeys, int mickeys_per_8) {
  remainder += mickeys * 8;
  const int pixels = remainder / mickeys_per_8;
  remainder -= pixels * mickeys_per_8;
  return pixels;
}

void MouseDriver::move(int dx_mickeys, int dy_mickeys) {
  if (dx_mickeys == 0 && dy_mickeys == 0) return;
  // Raw mickeys, unscaled and not limited by the range; the count wraps at 16 bits.
  mickey_count_x_ = static_cast<std::uint16_t>(mickey_count_x_ + dx_mickeys);
  mickey_count_y_ = static_cast<std::uint16_t>(mickey_count_y_ + dy_mickeys);
  const int dx = moved_pixels(remainder_x_, dx_mickeys, mickeys_per_8_x_);
  const int dy = moved_pixels(remainder_y_, dy_mickeys, mickeys_per_8_y_);
  set_position(x_ + dx, y_ + dy);
  pending_ |= mouse_event::kMoved;
}

void MouseDriver::set_buttons(std::uint8_t held) {
  held &= kButtonBits;
  // Bit order of the events: left, right, middle, each pressed then released.
  for (int b = 0; b < kButtons; ++b) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << b);
    if ((held ^ buttons_) & bit) {
      // Right is b = 1, so its release shifts by 1 + 2 + 1 = 4, which is kRightReleased (10h).
      const int shift = 1 + 2 * b + ((held & bit) ? 0 : 1);
      pending_ = static_cast<std::uint16_t>(pending_ | (1u << shift));
    }
  }
  buttons_ = held;
}

void MouseDriver::deliver_events() {
  if (!has_events()) return;
  const std::uint16_t events = pending_ & event_mask_;
  // Cleared before the call, so input that arrives while the routine runs waits for the next
  // delivery. Events outside the mask are dropped here, not kept.
  pending_ = 0;
  if (events == 0 || routine_.is_null()) return;
  Registers regs;
  regs.ax = events;
  regs.bx = buttons_;
  regs.cx = static_cast<std::uint16_t>(x_);
  regs.dx = static_cast<std::uint16_t>(y_);
  regs.si = mickey_count_x_;
  regs.di = mickey_count_y_;
  const InterruptsOff off(cpu_);
  // Destroyed before `off`, so the busy flag is down again by the time interrupts come back on,
  // also when call_far throws.
  const Delivering busy(delivering_);
  cpu_.call_far(routine_, regs);
}

}  // namespace trelk
