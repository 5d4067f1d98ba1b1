/*
 * Holds the 16-bit registers and two flags that pass between a caller and a native routine, with
 * access to the byte halves of ax, bx, cx and dx. A caller fills it, passes it by reference to the
 * interrupt call and reads the results from the same object.
 */
#pragma once
#include <cstdint>

namespace trelk {

// The registers a native routine sees: the arguments and results of INT services
// and of the mouse driver's event routine.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
  bool carry = false;
  // After the keyboard's key-waiting call, set means that no key waits.
  bool zero = false;

  static constexpr std::uint8_t low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
  static constexpr std::uint8_t high(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8); }
  // Replaces the low byte and keeps the high one: 1234h with ABh gives 12ABh.
  static constexpr std::uint16_t with_low(std::uint16_t r, std::uint8_t v) {
    return static_cast<std::uint16_t>((r & 0xFF00) | v);
  }
  // Replaces the high byte and keeps the low one: 1234h with ABh gives AB34h.
  static constexpr std::uint16_t with_high(std::uint16_t r, std::uint8_t v) {
    return static_cast<std::uint16_t>((r & 0x00FF) | (v << 8));
  }
  std::uint8_t al() const { return low(ax); }
  std::uint8_t ah() const { return high(ax); }
  std::uint8_t bl() const { return low(bx); }
  std::uint8_t bh() const { return high(bx); }
  std::uint8_t cl() const { return low(cx); }
  std::uint8_t ch() const { return high(cx); }
  std::uint8_t dl() const { return low(dx); }
  std::uint8_t dh() const { return high(dx); }
  void set_al(std::uint8_t v) { ax = with_low(ax, v); }
  void set_ah(std::uint8_t v) { ax = with_high(ax, v); }
  void set_bl(std::uint8_t v) { bx = with_low(bx, v); }
  void set_bh(std::uint8_t v) { bx = with_high(bx, v); }
  void set_cl(std::uint8_t v) { cx = with_low(cx, v); }
  void set_ch(std::uint8_t v) { cx = with_high(cx, v); }
  void set_dl(std::uint8_t v) { dx = with_low(dx, v); }
  void set_dh(std::uint8_t v) { dx = with_high(dx, v); }
};

}  // namespace trelk
