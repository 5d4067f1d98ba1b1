/*
 * Turns a scan code and the keyboard flags into the word a BIOS would store. Ordinary keys are
 * looked up in a table indexed by scan code, with one column per modifier; keys that came after
 * the E0h prefix go through extended_code, which computes most cursor-key words and shares the
 * table's Ctrl column. An empty result means that nothing is to be stored. The code keeps no
 * state, so the same arguments give the same answer.
 */
#include "platform/bios_key_table.h"

#include <array>

namespace trelk {

namespace {

// Words for a key pressed alone, with Shift, with Ctrl and with Alt; 0 for none.
struct KeyCodes {
  // Whole words are stored because the high byte is not always the scan code: F1 is 3B00h alone
  // but 5400h with Shift, and Ctrl+Tab is 9400h.
  std::uint16_t normal, shift, ctrl, alt;
};

// Sizes the table and bounds the lookup, so the two cannot drift apart. Rows stand in scan code
// order, which is why codes without a key still need a row of zeros.
constexpr std::uint8_t kLastScan = 0x58;

// clang-format off
constexpr std::array<KeyCodes, kLastScan + 1> kKeys{{
    {0, 0, 0, 0},                                  // 00h
    {0x011B, 0x011B, 0x011B, 0x0100},              // Esc
    {0x0231, 0x0221, 0, 0x7800},                   // 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},              // 2 @
    {0x0433, 0x0423, 0, 0x7A00},                   // 3 #
    {0x0534, 0x0524, 0, 0x7B00},                   // 4 $
    {0x0635, 0x0625, 0, 0x7C00},                   // 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},              // 6 ^
    {0x0837, 0x0826, 0, 0x7E00},                   // 7 &
    {0x0938, 0x092A, 0, 0x7F00},                   // 8 *
    {0x0A39, 0x0A28, 0, 0x8000},                   // 9 (
    {0x0B30, 0x0B29, 0, 0x8100},                   // 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},              // - _
    {0x0D3D, 0x0D2B, 0, 0x8300},                   // = +
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},              // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},              // Tab
    {0x1071, 0x1051, 0x1011, 0x1000},              // q
    {0x1177, 0x1157, 0x1117, 0x1100},              // w
    {0x1265, 0x1245, 0x1205, 0x1200},              // e
    {0x1372, 0x1352, 0x1312, 0x1300},              // r
    {0x1474, 0x1454, 0x1414, 0x1400},              // t
    {0x1579, 0x1559, 0x1519, 0x1500},              // y
    {0x1675, 0x1655, 0x1615, 0x1600},              // u
    {0x1769, 0x1749, 0x1709, 0x1700},              // i
    {0x186F, 0x184F, 0x180F, 0x1800},              // o
    {0x1970, 0x1950, 0x1910, 0x1900},              // p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},              // [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},              // ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},              // Enter
    {0, 0, 0, 0},                                  // Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},              // a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},              // s
    {0x2064, 0x2044, 0x2004, 0x2000},              // d
    {0x2166, 0x2146, 0x2106, 0x2100},              // f
    {0x2267, 0x2247, 0x2207, 0x2200},              // g
    {0x2368, 0x2348, 0x2308, 0x2300},              // h
    {0x246A, 0x244A, 0x240A, 0x2400},              // j
    {0x256B, 0x254B, 0x250B, 0x2500},              // k
    {0x266C, 0x264C, 0x260C, 0x2600},              // l
    {0x273B, 0x273A, 0, 0x2700},                   // ; :
    {0x2827, 0x2822, 0, 0x2800},                   // ' "
    {0x2960, 0x297E, 0, 0x2900},                   // ` ~
    {0, 0, 0, 0},                                  // left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},              // \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},              // z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},              // x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},              // c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},              // v
    {0x3062, 0x3042, 0x3002, 0x3000},              // b
    {0x316E, 0x314E, 0x310E, 0x3100},              // n
    {0x326D, 0x324D, 0x320D, 0x3200},              // m
    {0x332C, 0x333C, 0, 0x3300},                   // , <
    {0x342E, 0x343E, 0, 0x3400},                   // . >
    {0x352F, 0x353F, 0, 0x3500},                   // / ?
    {0, 0, 0, 0},                                  // right Shift
    {0x372A, 0x372A, 0x9600, 0x3700},              // keypad *
    {0, 0, 0, 0},                                  // Alt
    {0x3920, 0x3920, 0x3920, 0x3920},              // Space
    {0, 0, 0, 0},                                  // Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},              // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},              // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},              // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},              // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},              // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},              // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},              // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},              // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},              // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},              // F10
    {0, 0, 0, 0},                                  // Num Lock
    {0, 0, 0, 0},                                  // Scroll Lock
    {0x4700, 0x4737, 0x7700, 0},                   // keypad 7 Home
    {0x4800, 0x4838, 0x8D00, 0},                   // keypad 8 Up
    {0x4900, 0x4939, 0x8400, 0},                   // keypad 9 PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},              // keypad -
    {0x4B00, 0x4B34, 0x7300, 0},                   // keypad 4 Left
    {0x4C00, 0x4C35, 0x8F00, 0},                   // keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},                   // keypad 6 Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},              // keypad +
    {0x4F00, 0x4F31, 0x7500, 0},                   // keypad 1 End
    {0x5000, 0x5032, 0x9100, 0},                   // keypad 2 Down
    {0x5100, 0x5133, 0x7600, 0},                   // keypad 3 PgDn
    {0x5200, 0x5230, 0x9200, 0},                   // keypad 0 Ins
    {0x5300, 0x532E, 0x9300, 0},                   // keypad . Del
    {0, 0, 0, 0},                                  // 54h SysReq
    {0, 0, 0, 0},                                  // 55h
    {0, 0, 0, 0},                                  // 56h
    {0x8500, 0x8700, 0x8900, 0x8B00},              // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},              // F12
}};
// clang-format on

constexpr std::uint8_t kKeypadEnter = 0x1C;
// Without the prefix this scan code is the main / key, just as 1Ch is the main Enter;
// extended_code tells the keypad's keys apart.
constexpr std::uint8_t kKeypadSlash = 0x35;
constexpr std::uint8_t kKeypadFirst = 0x47;  // keypad 7 (Home)
constexpr std::uint8_t kKeypadLast = 0x53;   // keypad . (Del)
// Minus and plus lie inside the keypad range but give the same character with or without Shift, so
// is_keypad_digit leaves them out.
constexpr std::uint8_t kKeypadMinus = 0x4A;
constexpr std::uint8_t kKeypadPlus = 0x4E;

// The three ranges are the letter rows: q to p, a to l and z to m. Caps Lock applies to these
// alone, so punctuation between and beside them must stay outside.
bool is_letter(std::uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

// Covers the ten digits and the decimal point, the keys that have both a cursor meaning and a
// character. The 5 counts too, although it has no cursor arrow.
bool is_keypad_digit(std::uint8_t scan) {
  return scan >= kKeypadFirst && scan <= kKeypadLast && scan != kKeypadMinus && scan != kKeypadPlus;
}

// Zero marks an empty cell in the table and must not reach the buffer as a word. Ctrl+1, for
// example, has a zero cell and yields no value.
std::optional<std::uint16_t> code_or_none(std::uint16_t code) {
  if (code == 0) return std::nullopt;
  return code;
}

// The separate cursor and editing keys and the keypad's Enter and /: their
// keypad twins without Num Lock, and their own Alt codes.
std::optional<std::uint16_t> extended_code(std::uint8_t scan, std::uint8_t flags) {
  // Shift and the locks are not looked at here, so they do not change the result for a prefixed
  // key.
  const bool alt = (flags & key_flag::kAlt) != 0;
  const bool ctrl = (flags & key_flag::kCtrl) != 0;
  // These two keys are settled before the keypad test below, which would reject both scan codes.
  if (scan == kKeypadEnter) return alt ? 0xA600 : ctrl ? 0x1C0A : 0x1C0D;
  if (scan == kKeypadSlash) return alt ? 0xA400 : ctrl ? 0x9500 : 0x352F;
  // 4Ch is the keypad's 5, which has no separate twin among the cursor and editing keys.
  if (!is_keypad_digit(scan) || scan == 0x4C) return std::nullopt;
  // Home: 47h + 50h = 97h, shifted into the high byte as 9700h. The keypad's own Alt cells are
  // zero, so the table could not supply this.
  if (alt) return static_cast<std::uint16_t>((scan + 0x50) << 8);  // Alt+Home 97h .. Alt+Del A3h
  // The Ctrl words are the same as the keypad's: Ctrl+Home gives 7700h for both.
  if (ctrl) return code_or_none(kKeys[scan].ctrl);
  // The character byte stays 0, so Up gives 4800h even while Num Lock is on.
  return static_cast<std::uint16_t>(scan << 8);
}

}  // namespace

std::optional<std::uint16_t> bios_key_code(std::uint8_t scan, bool extended, std::uint8_t flags) {
  // Must come before the table access, as a scan code above 58h would index past its end.
  if (scan == 0 || scan > kLastScan) return std::nullopt;
  if (extended) return extended_code(scan, flags);
  const KeyCodes& key = kKeys[scan];
  // Each modifier returns at once, even with an empty cell: Ctrl+Alt on a key with no Alt word
  // gives nothing and does not fall back to the Ctrl column.
  if (flags & key_flag::kAlt) return code_or_none(key.alt);
  if (flags & key_flag::kCtrl) return code_or_none(key.ctrl);
  bool shifted = (flags & key_flag::kShift) != 0;
  // The lock inverts Shift instead of setting it. For q, Caps Lock alone selects 1051h (Q), while
  // Caps Lock with Shift selects 1071h (q) again.
  if (is_letter(scan) && (flags & key_flag::kCapsLock)) shifted = !shifted;
  // The same inversion for the keypad: 47h gives 4700h (Home) with Num Lock off, 4737h (7) with it
  // on, and 4700h once more when Shift is added. No scan code is both a letter and a keypad digit,
  // so at most one inversion happens.
  if (is_keypad_digit(scan) && (flags & key_flag::kNumLock)) shifted = !shifted;
  // Modifier and lock keys have rows of zeros and so end here with no value.
  return code_or_none(shifted ? key.shift : key.normal);
}

}  // namespace trelk
