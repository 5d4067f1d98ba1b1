#include "platform/bios_key_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace trelk {
namespace {

using namespace key_flag;

TEST(BiosKeyTable, TranslatesKeysUnderTheirModifiers) {
  struct Case {
    std::uint8_t scan;
    bool extended;
    std::uint8_t flags;
    std::optional<std::uint16_t> word;
  };
  const Case cases[] = {
      {0x1E, false, 0, 0x1E61},           // a
      {0x1E, false, kLeftShift, 0x1E41},  // A
      {0x1E, false, kRightShift, 0x1E41},
      {0x1E, false, kCapsLock, 0x1E41},                  // Caps Lock turns letters
      {0x1E, false, kCapsLock | kLeftShift, 0x1E61},     // ... and Shift turns them back
      {0x02, false, kCapsLock, 0x0231},                  // but not digits
      {0x02, false, kLeftShift, 0x0221},                 // !
      {0x1E, false, kCtrl, 0x1E01},                      // Ctrl+A
      {0x1E, false, kAlt, 0x1E00},                       // Alt+A
      {0x1E, false, kAlt | kCtrl | kLeftShift, 0x1E00},  // Alt wins
      {0x02, false, kCtrl, std::nullopt},                // Ctrl+1 has no code
      {0x03, false, kCtrl, 0x0300},                      // Ctrl+2 is NUL
      {0x10, false, kAlt, 0x1000},                       // Alt+Q reaches the BIOS as a key
      {0x0C, false, kLeftShift, 0x0C5F},                 // _
      {0x09, false, kLeftShift, 0x092A},                 // *
      {0x39, false, kCtrl, 0x3920},                      // Space is Space
      {0x3B, false, 0, 0x3B00},                          // F1
      {0x44, false, kAlt, 0x7100},                       // Alt+F10
      {0x57, false, kLeftShift, 0x8700},                 // Shift+F11
      {0x58, false, kCtrl, 0x8A00},                      // Ctrl+F12
      {0x48, false, 0, 0x4800},                          // keypad 8 as Up
      {0x48, false, kNumLock, 0x4838},                   // ... and as 8
      {0x48, false, kNumLock | kLeftShift, 0x4800},      // Shift undoes Num Lock
      {0x48, true, kNumLock, 0x4800},                    // the separate Up ignores Num Lock
      {0x48, true, kLeftShift, 0x4800},
      {0x48, true, kCtrl, 0x8D00},
      {0x48, true, kAlt, 0x9800},
      {0x53, true, kAlt, 0xA300},        // Alt+Delete
      {0x4A, false, kNumLock, 0x4A2D},   // keypad - is - either way
      {0x1C, true, 0, 0x1C0D},           // keypad Enter
      {0x35, true, kLeftShift, 0x352F},  // keypad /
      {0x1D, false, 0, std::nullopt},    // Ctrl itself
      {0x2A, false, 0, std::nullopt},    // Shift itself
      {0x3A, false, 0, std::nullopt},    // Caps Lock itself
      {0x1E, true, 0, std::nullopt},     // E0h before a key that has no twin
      {0x00, false, 0, std::nullopt},
      {0x59, false, 0, std::nullopt},  // past the table
      {0x7F, false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    char row[64];
    std::snprintf(row, sizeof row, "scan %02Xh%s flags %02Xh", c.scan, c.extended ? " (E0h)" : "", c.flags);
    EXPECT_EQ(bios_key_code(c.scan, c.extended, c.flags), c.word) << row;
  }
}

}  // namespace
}  // namespace trelk
