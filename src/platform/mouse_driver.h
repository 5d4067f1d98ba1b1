#pragma once
// The mouse driver behind INT 33h: reset (0), position and buttons (3), set position (4), horizontal
// and vertical range (7, 8), event routine (0Ch) and mickeys per 8 pixels
// (0Fh). Moves and button changes from the host are kept as pending events;
// at the next safe point with interrupts enabled the driver calls the event
// routine (a far call, interrupts off while it runs) with AX the events that
// happened and the routine's mask asked for, BX the buttons, CX and DX the
// position, SI and DI the mickey counts.
#include <cstdint>

#include "platform/cpu.h"
#include "platform/interrupt_numbers.h"
#include "platform/registers.h"

namespace trelk {

namespace mouse_event {
inline constexpr std::uint16_t kMoved = 0x01;
inline constexpr std::uint16_t kLeftPressed = 0x02;
inline constexpr std::uint16_t kLeftReleased = 0x04;
inline constexpr std::uint16_t kRightPressed = 0x08;
inline constexpr std::uint16_t kRightReleased = 0x10;
inline constexpr std::uint16_t kMiddlePressed = 0x20;
inline constexpr std::uint16_t kMiddleReleased = 0x40;
}  // namespace mouse_event

class MouseDriver {
 public:
  static constexpr std::uint16_t kPresent = 0xFFFF;  // AX after a reset
  static constexpr std::uint16_t kButtonCount = 2;

  explicit MouseDriver(Cpu& cpu);
  MouseDriver(const MouseDriver&) = delete;
  MouseDriver& operator=(const MouseDriver&) = delete;

  void int33(Registers& regs);

  // Host input: a move in mickeys; the buttons held (bit 0 left, 1 right, 2 middle).
  void move(int dx_mickeys, int dy_mickeys);
  void set_buttons(std::uint8_t held);
  // Calls the event routine if events wait for it; a safe point with the
  // interrupt flag set calls this.
  void deliver_events();
  // Whether deliver_events would call the event routine or drop events.
  bool has_events() const { return pending_ != 0 && !delivering_; }

  int x() const { return x_; }
  int y() const { return y_; }

 private:
  void reset();
  void set_position(int x, int y);
  static int moved_pixels(int& remainder, int mickeys, int mickeys_per_8);

  Cpu& cpu_;
  int x_ = 0, y_ = 0;
  int min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
  int mickeys_per_8_x_ = 8, mickeys_per_8_y_ = 16;  // 1..32767
  int remainder_x_ = 0, remainder_y_ = 0;           // mickeys x 8 not yet a whole pixel
  std::uint16_t mickey_count_x_ = 0, mickey_count_y_ = 0;
  std::uint8_t buttons_ = 0;
  std::uint16_t event_mask_ = 0;
  FarPtr routine_{};
  std::uint16_t pending_ = 0;
  bool delivering_ = false;
};

}  // namespace trelk
