/*
 * Turns a host's name for a key position into the scan code a PC keyboard sends for it. One
 * constant table holds both names of a position, the USB usage number and the browser's code
 * string, beside the resulting Key. The two public lookups walk it through a shared template and
 * differ only in the field compared. Nothing is stored between calls, so their order does not
 * matter, and a name outside the table gives nullopt rather than a default key.
 */
#include "host/pc_keys.h"

#include <array>
#include <cstdint>

namespace trelk {

namespace {

// The string names need not be unique: usages 49 and 50 both carry Backslash, and a search by name
// stops at the first. That does no harm as long as both rows hold the same Key.
struct Place {
  int usage;
  std::string_view code;
  // The scan byte alone does not identify a key: NumLock and Pause both hold 45h, and only the
  // last flag separates them.
  Key key;
};

constexpr Place plain(int usage, std::string_view code, std::uint8_t scan) {
  return {usage, code, Key{scan, false, false}};
}
// The first flag stands for the E0h prefix, which tells keys with the same scan byte apart: Home
// and Numpad7 are both 47h, NumpadEnter and Enter both 1Ch.
constexpr Place grey(int usage, std::string_view code, std::uint8_t scan) {
  return {usage, code, Key{scan, true, false}};
}

// Set 1 make codes: the main block row by row, then the function keys, the
// keypad and the keys that came with the 101-key keyboard (E0h prefix). The
// ISO keyboard's hash key is the US backslash key; browsers name both so.
constexpr std::array kPlaces{
    plain(41, "Escape", 0x01),
    plain(30, "Digit1", 0x02),
    plain(31, "Digit2", 0x03),
    plain(32, "Digit3", 0x04),
    plain(33, "Digit4", 0x05),
    plain(34, "Digit5", 0x06),
    plain(35, "Digit6", 0x07),
    plain(36, "Digit7", 0x08),
    plain(37, "Digit8", 0x09),
    plain(38, "Digit9", 0x0A),
    plain(39, "Digit0", 0x0B),
    plain(45, "Minus", 0x0C),
    plain(46, "Equal", 0x0D),
    plain(42, "Backspace", 0x0E),
    plain(43, "Tab", 0x0F),
    plain(20, "KeyQ", 0x10),
    plain(26, "KeyW", 0x11),
    plain(8, "KeyE", 0x12),
    plain(21, "KeyR", 0x13),
    plain(23, "KeyT", 0x14),
    plain(28, "KeyY", 0x15),
    plain(24, "KeyU", 0x16),
    plain(12, "KeyI", 0x17),
    plain(18, "KeyO", 0x18),
    plain(19, "KeyP", 0x19),
    plain(47, "BracketLeft", 0x1A),
    plain(48, "BracketRight", 0x1B),
    plain(40, "Enter", 0x1C),
    plain(224, "ControlLeft", 0x1D),
    plain(4, "KeyA", 0x1E),
    plain(22, "KeyS", 0x1F),
    plain(7, "KeyD", 0x20),
    plain(9, "KeyF", 0x21),
    plain(10, "KeyG", 0x22),
    plain(11, "KeyH", 0x23),
    plain(13, "KeyJ", 0x24),
    plain(14, "KeyK", 0x25),
    plain(15, "KeyL", 0x26),
    plain(51, "Semicolon", 0x27),
    plain(52, "Quote", 0x28),
    plain(53, "Backquote", 0x29),
    plain(225, "ShiftLeft", 0x2A),
    plain(49, "Backslash", 0x2B),
    plain(50, "Backslash", 0x2B),
    plain(29, "KeyZ", 0x2C),
    plain(27, "KeyX", 0x2D),
    plain(6, "KeyC", 0x2E),
    plain(25, "KeyV", 0x2F),
    plain(5, "KeyB", 0x30),
    plain(17, "KeyN", 0x31),
    plain(16, "KeyM", 0x32),
    plain(54, "Comma", 0x33),
    plain(55, "Period", 0x34),
    plain(56, "Slash", 0x35),
    plain(229, "ShiftRight", 0x36),
    plain(85, "NumpadMultiply", 0x37),
    plain(226, "AltLeft", 0x38),
    plain(44, "Space", 0x39),
    plain(57, "CapsLock", 0x3A),
    plain(58, "F1", 0x3B),
    plain(59, "F2", 0x3C),
    plain(60, "F3", 0x3D),
    plain(61, "F4", 0x3E),
    plain(62, "F5", 0x3F),
    plain(63, "F6", 0x40),
    plain(64, "F7", 0x41),
    plain(65, "F8", 0x42),
    plain(66, "F9", 0x43),
    plain(67, "F10", 0x44),
    plain(83, "NumLock", 0x45),
    plain(71, "ScrollLock", 0x46),
    plain(95, "Numpad7", 0x47),
    plain(96, "Numpad8", 0x48),
    plain(97, "Numpad9", 0x49),
    plain(86, "NumpadSubtract", 0x4A),
    plain(92, "Numpad4", 0x4B),
    plain(93, "Numpad5", 0x4C),
    plain(94, "Numpad6", 0x4D),
    plain(87, "NumpadAdd", 0x4E),
    plain(89, "Numpad1", 0x4F),
    plain(90, "Numpad2", 0x50),
    plain(91, "Numpad3", 0x51),
    plain(98, "Numpad0", 0x52),
    plain(99, "NumpadDecimal", 0x53),
    plain(100, "IntlBackslash", 0x56),
    plain(68, "F11", 0x57),
    plain(69, "F12", 0x58),
    grey(88, "NumpadEnter", 0x1C),
    grey(228, "ControlRight", 0x1D),
    grey(84, "NumpadDivide", 0x35),
    grey(70, "PrintScreen", 0x37),
    grey(230, "AltRight", 0x38),
    grey(74, "Home", 0x47),
    grey(82, "ArrowUp", 0x48),
    grey(75, "PageUp", 0x49),
    grey(80, "ArrowLeft", 0x4B),
    grey(79, "ArrowRight", 0x4D),
    grey(77, "End", 0x4F),
    grey(81, "ArrowDown", 0x50),
    grey(78, "PageDown", 0x51),
    grey(73, "Insert", 0x52),
    grey(76, "Delete", 0x53),
    grey(227, "MetaLeft", 0x5B),
    grey(231, "MetaRight", 0x5C),
    grey(101, "ContextMenu", 0x5D),
    Place{72, "Pause", Key{0x45, false, true}},
};

// The field comes in as a pointer to a member of Place, so one loop serves both the number and the
// string. Strings must match exactly, case included: "keya" finds nothing.
template <typename Field, typename Value>
std::optional<Key> find_place(Field field, const Value& value) {
  for (const Place& place : kPlaces) {
    if (place.*field == value) return place.key;
  }
  return std::nullopt;
}

}  // namespace

// Usage 4 meets the KeyA row and gives scan 1Eh; usage 0 is in no row and gives nullopt.
std::optional<Key> pc_key_for_usage(int usage) { return find_place(&Place::usage, usage); }

std::optional<Key> pc_key_for_code(std::string_view code) { return find_place(&Place::code, code); }

}  // namespace trelk
