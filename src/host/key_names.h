#pragma once
// The keys a script or a host can press, by name, and the bytes a PC keyboard
// sends for them in scan code set 1 (US layout).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_controller.h"

namespace trelk {

struct Key {
  std::uint8_t scan = 0;  // make code 01h-58h
  bool extended = false;  // sent after an E0h prefix
  bool pause = false;     // Pause: a sequence of its own, with no break code

  friend bool operator==(const Key&, const Key&) = default;
};

// A letter or digit (either case), or one of the names: Esc, Enter, Space,
// Backspace, Tab, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt,
// RightAlt, Up, Down, Left, Right, Insert, Delete, Home, End, PageUp,
// PageDown, F1-F12, Pause, Minus, Equals, LeftBracket, RightBracket,
// Semicolon, Quote, Backquote, Backslash, Comma, Period, Slash, CapsLock,
// NumLock, ScrollLock, Kp0-Kp9, KpPeriod, KpPlus, KpMinus, KpStar, KpSlash,
// KpEnter; or any other key by its make code in hex, ScanXX or ScanE0XX for
// one after an E0h prefix (XX 01 to 7F). Names are matched without regard to
// case.
std::optional<Key> key_from_name(std::string_view name);

// The name key_from_name takes for `key`: its own name (letters in capitals),
// or its ScanXX form when it has none.
std::string key_name(Key key);

// Every name key_from_name knows, for people: "A-Z, 0-9, Esc, Enter, ...".
std::string key_names_text();

inline constexpr Key kLeftShiftKey{0x2A, false, false};
inline constexpr Key kLeftCtrlKey{0x1D, false, false};
inline constexpr Key kRightCtrlKey{0x1D, true, false};

// The key that types a printable ASCII character, and whether it needs Shift.
struct TypedKey {
  Key key;
  bool shift = false;
};
std::optional<TypedKey> key_for_char(char c);

// What the keyboard sends when the key goes down or up. With Ctrl held, Pause
// is Break (E0h 46h E0h C6h); Pause sends nothing when released.
std::vector<std::uint8_t> key_bytes(Key key, bool down, bool ctrl_held);
// Both, for the keyboard; Pause and Break do not repeat.
KeyCodes key_codes(Key key, bool ctrl_held);

}  // namespace trelk
