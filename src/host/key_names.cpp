/*
 * Translates between key names, typed characters, scan codes and the bytes sent on a press or
 * release. Constant tables hold the whole mapping, and the functions search them without keeping
 * any state. A name is tried as a letter or digit, then as a table name, then as a hex ScanXX
 * form, and key_name goes through the same steps backwards, so that its result can be read again.
 * key_codes builds on key_bytes, calling it once for the press and once for the release.
 */
#include "host/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/text_fields.h"

namespace trelk {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// plain and grey differ only in the E0h prefix, which separates keys that share a make code: 48h
// is Kp8 when plain and Up when grey.
constexpr Key plain(std::uint8_t scan) { return {scan, false, false}; }
constexpr Key grey(std::uint8_t scan) { return {scan, true, false}; }

// Names are listed by key_names_text in this order. Each is longer than one character, so it
// cannot clash with a letter or digit. Pause and NumLock share scan 45h and differ only in the
// pause flag.
constexpr std::array kNamedKeys{
    NamedKey{"Esc", plain(0x01)},         NamedKey{"Enter", plain(0x1C)},
    NamedKey{"Space", plain(0x39)},       NamedKey{"Backspace", plain(0x0E)},
    NamedKey{"Tab", plain(0x0F)},         NamedKey{"LeftShift", plain(0x2A)},
    NamedKey{"RightShift", plain(0x36)},  NamedKey{"LeftCtrl", plain(0x1D)},
    NamedKey{"RightCtrl", grey(0x1D)},    NamedKey{"LeftAlt", plain(0x38)},
    NamedKey{"RightAlt", grey(0x38)},     NamedKey{"Up", grey(0x48)},
    NamedKey{"Down", grey(0x50)},         NamedKey{"Left", grey(0x4B)},
    NamedKey{"Right", grey(0x4D)},        NamedKey{"Insert", grey(0x52)},
    NamedKey{"Delete", grey(0x53)},       NamedKey{"Home", grey(0x47)},
    NamedKey{"End", grey(0x4F)},          NamedKey{"PageUp", grey(0x49)},
    NamedKey{"PageDown", grey(0x51)},     NamedKey{"F1", plain(0x3B)},
    NamedKey{"F2", plain(0x3C)},          NamedKey{"F3", plain(0x3D)},
    NamedKey{"F4", plain(0x3E)},          NamedKey{"F5", plain(0x3F)},
    NamedKey{"F6", plain(0x40)},          NamedKey{"F7", plain(0x41)},
    NamedKey{"F8", plain(0x42)},          NamedKey{"F9", plain(0x43)},
    NamedKey{"F10", plain(0x44)},         NamedKey{"F11", plain(0x57)},
    NamedKey{"F12", plain(0x58)},         NamedKey{"Pause", Key{0x45, false, true}},
    NamedKey{"Minus", plain(0x0C)},       NamedKey{"Equals", plain(0x0D)},
    NamedKey{"LeftBracket", plain(0x1A)}, NamedKey{"RightBracket", plain(0x1B)},
    NamedKey{"Semicolon", plain(0x27)},   NamedKey{"Quote", plain(0x28)},
    NamedKey{"Backquote", plain(0x29)},   NamedKey{"Backslash", plain(0x2B)},
    NamedKey{"Comma", plain(0x33)},       NamedKey{"Period", plain(0x34)},
    NamedKey{"Slash", plain(0x35)},       NamedKey{"CapsLock", plain(0x3A)},
    NamedKey{"NumLock", plain(0x45)},     NamedKey{"ScrollLock", plain(0x46)},
    NamedKey{"Kp0", plain(0x52)},         NamedKey{"Kp1", plain(0x4F)},
    NamedKey{"Kp2", plain(0x50)},         NamedKey{"Kp3", plain(0x51)},
    NamedKey{"Kp4", plain(0x4B)},         NamedKey{"Kp5", plain(0x4C)},
    NamedKey{"Kp6", plain(0x4D)},         NamedKey{"Kp7", plain(0x47)},
    NamedKey{"Kp8", plain(0x48)},         NamedKey{"Kp9", plain(0x49)},
    NamedKey{"KpPeriod", plain(0x53)},    NamedKey{"KpPlus", plain(0x4E)},
    NamedKey{"KpMinus", plain(0x4A)},     NamedKey{"KpStar", plain(0x37)},
    NamedKey{"KpSlash", grey(0x35)},      NamedKey{"KpEnter", grey(0x1C)},
};

// The letters in alphabetical order and the digits 0-9 by their keys.
constexpr std::array<std::uint8_t, 26> kLetterScans{0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// The index is the digit's value, not its place on the keyboard: 0 comes first with 0Bh, and 7
// gives 08h.
constexpr std::array<std::uint8_t, 10> kDigitScans{0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// The punctuation of a US keyboard: each key with its plain and shifted character.
struct PunctuationKey {
  char plain;
  char shifted;
  std::uint8_t scan;
};
constexpr std::array kPunctuation{
    PunctuationKey{'-', '_', 0x0C}, PunctuationKey{'=', '+', 0x0D},  PunctuationKey{'[', '{', 0x1A},
    PunctuationKey{']', '}', 0x1B}, PunctuationKey{';', ':', 0x27},  PunctuationKey{'\'', '"', 0x28},
    PunctuationKey{'`', '~', 0x29}, PunctuationKey{'\\', '|', 0x2B}, PunctuationKey{',', '<', 0x33},
    PunctuationKey{'.', '>', 0x34}, PunctuationKey{'/', '?', 0x35},
};
// The position of a character is the digit it shares a key with: '%' is at 5, and kDigitScans[5]
// is 06h.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";  // Shift with 0 .. 9

constexpr std::uint8_t kBreakBit = 0x80;
constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kScrollLockScan = 0x46;

constexpr std::string_view kScanPrefix = "Scan";
// Bit 7 marks a release, so a make code has seven bits.
constexpr std::uint8_t kMaxMakeCode = 0x7F;

// std::equal is given both ends, so names of different length never match and "F1" is not taken
// for "F10". The casts are needed because std::tolower is undefined for negative values other than
// EOF.
bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// ScanXX or ScanE0XX, XX a make code.
std::optional<Key> scan_form(std::string_view name) {
  if (name.size() < kScanPrefix.size() || !same_name(name.substr(0, kScanPrefix.size()), kScanPrefix)) {
    return std::nullopt;
  }
  std::string_view code = name.substr(kScanPrefix.size());
  // E0 counts as a prefix only when two more digits follow. "ScanE048" gives 48h with the prefix,
  // which is Up; in "ScanE0" the E0 is the code itself and is refused for being above 7Fh.
  const bool extended = code.size() == 4 && same_name(code.substr(0, 2), "E0");
  if (extended) code.remove_prefix(2);
  // Exactly two digits are required, so "Scan7" and "Scan048" are refused.
  const auto scan = code.size() == 2 ? whole_number<std::uint8_t>(code, 16) : std::nullopt;
  if (!scan || *scan == 0 || *scan > kMaxMakeCode) return std::nullopt;
  return Key{*scan, extended, false};
}

// Writes two digits even for small values, the width scan_form asks for: 5 becomes "05".
std::string hex_byte(std::uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  // A single character that is neither a letter nor a digit finds nothing further down, so
  // punctuation keys need their names, such as Minus.
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return plain(kLetterScans[static_cast<std::size_t>(std::tolower(c) - 'a')]);
    if (std::isdigit(c)) return plain(kDigitScans[static_cast<std::size_t>(c - '0')]);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (same_name(named.name, name)) return named.key;
  }
  return scan_form(name);
}

std::string key_name(Key key) {
  // The letter and digit tables hold scans without a prefix. Without this test 32h after E0h would
  // be named "M" instead of "ScanE032".
  if (!key.extended && !key.pause) {
    if (const auto letter = std::ranges::find(kLetterScans, key.scan); letter != kLetterScans.end()) {
      return std::string(1, static_cast<char>('A' + (letter - kLetterScans.begin())));
    }
    if (const auto digit = std::ranges::find(kDigitScans, key.scan); digit != kDigitScans.end()) {
      return std::string(1, static_cast<char>('0' + (digit - kDigitScans.begin())));
    }
  }
  for (const NamedKey& named : kNamedKeys) {
    // All three fields must agree, which keeps Pause from being named NumLock.
    if (named.key == key) return std::string(named.name);
  }
  return std::string(kScanPrefix) + (key.extended ? "E0" : "") + hex_byte(key.scan);
}

std::string key_names_text() {
  std::string text = "A-Z, 0-9";
  for (const NamedKey& named : kNamedKeys) text.append(", ").append(named.name);
  return text;
}

// Caps Lock is not taken into account: a capital letter always asks for Shift.
std::optional<TypedKey> key_for_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::islower(u)) return TypedKey{plain(kLetterScans[static_cast<std::size_t>(u - 'a')]), false};
  if (std::isupper(u)) return TypedKey{plain(kLetterScans[static_cast<std::size_t>(u - 'A')]), true};
  if (std::isdigit(u)) return TypedKey{plain(kDigitScans[static_cast<std::size_t>(u - '0')]), false};
  if (c == ' ') return TypedKey{plain(0x39), false};
  if (const auto at = kShiftedDigits.find(c); at != std::string_view::npos) {
    return TypedKey{plain(kDigitScans[at]), true};
  }
  for (const PunctuationKey& key : kPunctuation) {
    if (c == key.plain) return TypedKey{plain(key.scan), false};
    if (c == key.shifted) return TypedKey{plain(key.scan), true};
  }
  // Control characters, Tab and newline among them, and characters outside ASCII have no key here.
  return std::nullopt;
}

std::vector<std::uint8_t> key_bytes(Key key, bool down, bool ctrl_held) {
  // Pause is handled first because its bytes do not follow from the scan code. The E1h sequence
  // already contains its own release (9Dh and C5h are 1Dh and 45h with the break bit), so nothing
  // is left to send when the key goes up.
  if (key.pause) {
    if (!down) return {};
    if (ctrl_held) return {kExtendedPrefix, kScrollLockScan, kExtendedPrefix, kScrollLockScan | kBreakBit};
    return {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  }
  // Up is E0h 48h when pressed and E0h C8h when released. Ctrl makes no difference to keys other
  // than Pause.
  const auto code = static_cast<std::uint8_t>(down ? key.scan : key.scan | kBreakBit);
  if (key.extended) return {kExtendedPrefix, code};
  return {code};
}

KeyCodes key_codes(Key key, bool ctrl_held) {
  // The state of Ctrl at this call decides both halves, so Pause or Break is settled here.
  return {key_bytes(key, true, ctrl_held), key_bytes(key, false, ctrl_held), !key.pause};
}

}  // namespace trelk
