#pragma once
// The BIOS's translation of a key to the word it puts in the keyboard buffer:
// scan code in the high byte, character in the low byte (0 for a key without a
// character: function, cursor and editing keys, Alt combinations). US layout.
#include <cstdint>
#include <optional>

namespace trelk {

// The keyboard flag byte at 0040:0017h.
namespace key_flag {
inline constexpr std::uint8_t kRightShift = 0b0000'0001;
inline constexpr std::uint8_t kLeftShift = 0b0000'0010;
inline constexpr std::uint8_t kCtrl = 0b0000'0100;
inline constexpr std::uint8_t kAlt = 0b0000'1000;
inline constexpr std::uint8_t kScrollLock = 0b0001'0000;
inline constexpr std::uint8_t kNumLock = 0b0010'0000;
inline constexpr std::uint8_t kCapsLock = 0b0100'0000;
inline constexpr std::uint8_t kInsert = 0b1000'0000;
inline constexpr std::uint8_t kShift = kRightShift | kLeftShift;
}  // namespace key_flag

// The buffer word for the make code `scan` (01h-58h), `extended` when it came
// after E0h (the separate cursor keys, keypad Enter and /), under the flag
// byte `flags`; nothing for a modifier or lock key, or a combination that has
// no code. Alt wins over Ctrl, Ctrl over Shift; Caps Lock turns letters only,
// Num Lock the keypad only.
std::optional<std::uint16_t> bios_key_code(std::uint8_t scan, bool extended, std::uint8_t flags);

}  // namespace trelk
