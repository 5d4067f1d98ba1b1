/*
 * Turns stick positions and held buttons into the byte a program reads from the port. The setters
 * store state per stick and ignore an index out of range. A write stamps a fall time on each of
 * the four axis bits, and a read compares those times with the clock, so a bit falls without any
 * scheduled event.
 */
#include "platform/game_port.h"

namespace trelk {

namespace {
constexpr std::int64_t kBaseNs = 24'200;
constexpr std::int64_t kNsPerKilohm = 11'000;
constexpr std::int64_t kMaxOhms = 100'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kPositions = 65'535;  // steps from full left to full right
}  // namespace

GamePort::GamePort(PortBus& bus, Clock& clock) : clock_(clock), claim_(bus, kPort, 1, *this) {}

void GamePort::attach(int stick, bool attached) {
  if (valid(stick)) sticks_[stick].attached = attached;
}

void GamePort::set_axis(int stick, int axis, std::int16_t position) {
  if (valid(stick) && axis >= 0 && axis < kAxes) sticks_[stick].axis[axis] = position;
}

void GamePort::set_button(int stick, int button, bool held) {
  if (valid(stick) && button >= 0 && button < kButtons) sticks_[stick].held[button] = held;
}

Ticks GamePort::one_shot_ticks(std::int16_t position) {
  // Full left gives 0 ohms and 24,200 ns; centre gives 32,768 * 100,000 / 65,535 = 50,000 ohms and
  // 574,200 ns. The product needs 64 bits.
  const std::int64_t ohms = (std::int64_t{position} - kFullLeft) * kMaxOhms / kPositions;
  const std::int64_t ns = kBaseNs + ohms * kNsPerKilohm / 1000;
  return ns * kTicksPerSecond / kNsPerSecond;
}

std::uint8_t GamePort::in8(std::uint16_t) {
  std::uint8_t value = 0;
  for (int stick = 0; stick < kSticks; ++stick) {
    const Stick& s = sticks_[stick];
    for (int axis = 0; axis < kAxes; ++axis) {
      const int bit = stick * kAxes + axis;
      if (!s.attached || clock_.now() < falls_at_[bit]) value |= static_cast<std::uint8_t>(1u << bit);
    }
    for (int button = 0; button < kButtons; ++button) {
      const int bit = 4 + stick * kButtons + button;
      if (!s.attached || !s.held[button]) value |= static_cast<std::uint8_t>(1u << bit);
    }
  }
  return value;
}

void GamePort::out8(std::uint16_t, std::uint8_t) {
  for (int stick = 0; stick < kSticks; ++stick) {
    for (int axis = 0; axis < kAxes; ++axis) {
      // The position is sampled here, so a stick moved later changes the pulse only from the next
      // write on.
      falls_at_[stick * kAxes + axis] = clock_.now() + one_shot_ticks(sticks_[stick].axis[axis]);
    }
  }
}

}  // namespace trelk
