// The places of a browser's keys (KeyboardEvent.code) to the bytes a PC keyboard sends.
#include "host/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A release sends the press code with 0x80 added to its last byte, and an 0xE0 prefix stays as it
// is: ArrowUp gives E0 48, then E0 C8, where Numpad8 gives 48, then C8. Pause sends press and
// release codes together when it goes down, so its release list is empty.
TEST(PcKeys, BrowserCodesSendTheirSetOneCodes) {
  const struct {
    const char* code;
    Bytes make;
    Bytes brk;
  } cases[] = {
      {"Escape", {0x01}, {0x81}},
      {"BracketRight", {0x1B}, {0x9B}},
      {"Space", {0x39}, {0xB9}},
      {"AltLeft", {0x38}, {0xB8}},
      {"AltRight", {0xE0, 0x38}, {0xE0, 0xB8}},
      {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
      {"Enter", {0x1C}, {0x9C}},
      {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
      {"Numpad8", {0x48}, {0xC8}},
      {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
      {"NumpadDivide", {0xE0, 0x35}, {0xE0, 0xB5}},
      {"Backspace", {0x0E}, {0x8E}},
      {"Backslash", {0x2B}, {0xAB}},
      {"IntlBackslash", {0x56}, {0xD6}},
      {"F12", {0x58}, {0xD8}},
      {"MetaLeft", {0xE0, 0x5B}, {0xE0, 0xDB}},
      {"PrintScreen", {0xE0, 0x37}, {0xE0, 0xB7}},
      {"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
  };
  for (const auto& c : cases) {
    const auto key = pc_key_for_code(c.code);
    ASSERT_TRUE(key) << c.code;
    EXPECT_EQ(key_bytes(*key, true, false), c.make) << c.code;
    EXPECT_EQ(key_bytes(*key, false, false), c.brk) << c.code;
  }
}

// A browser code is the one-character script name behind a prefix, so KeyA must find the key that
// A names, and Digit0 the key of 0.
TEST(PcKeys, LettersAndDigitsAreTheKeysOfTheirScriptNames) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(pc_key_for_code(std::string("Key") + c), key_from_name(std::string(1, c))) << c;
  }
  for (char c = '0'; c <= '9'; ++c) {
    EXPECT_EQ(pc_key_for_code(std::string("Digit") + c), key_from_name(std::string(1, c))) << c;
  }
}

// The match is exact: "keya" differs in case and "KeyA " by a space at its end, and both give an
// empty result, not the A key.
TEST(PcKeys, KeysAPcKeyboardLacksSendNothing) {
  for (const char* code : {"", "Fn", "keya", "KeyA ", "AudioVolumeUp", "NumpadEqual", "Lang1"}) {
    EXPECT_FALSE(pc_key_for_code(code)) << '"' << code << '"';
  }
  EXPECT_FALSE(pc_key_for_usage(0));
  EXPECT_FALSE(pc_key_for_usage(0x68));  // F13
}

}  // namespace
}  // namespace trelk
