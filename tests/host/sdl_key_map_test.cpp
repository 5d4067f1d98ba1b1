// SDL keys to the bytes a PC keyboard sends; needs SDL's headers, not a display.
#if TRELK_HAVE_SDL
#include "window/sdl_key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A key with the bytes it sends when pressed and when released. An empty brk means that letting go
// sends nothing.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  Bytes make;
  Bytes brk;
};

TEST(SdlKeyMap, KeysSendTheirSetOneCodes) {
  // A release repeats the make code with bit 7 set, so Q sends 0x10 and then 0x90. Extended keys
  // put 0xE0 before both codes, which is what separates cursor up from keypad 8, as both use 0x48.
  // Pause differs: pressing it sends its make and break codes in one go, and its release is
  // silent.
  const KeyCase cases[] = {
      {"Esc", SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {"Q for the emergency exit", SDL_SCANCODE_Q, {0x10}, {0x90}},
      {"Space", SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
      {"right bracket", SDL_SCANCODE_RIGHTBRACKET, {0x1B}, {0x9B}},
      {"left Alt", SDL_SCANCODE_LALT, {0x38}, {0xB8}},
      {"right Alt", SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
      {"right Ctrl", SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      {"Enter", SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {"keypad 8", SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
      {"cursor up", SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {"keypad slash", SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
      {"keypad star", SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
      {"Backspace", SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
      {"F10", SDL_SCANCODE_F10, {0x44}, {0xC4}},
      {"F11", SDL_SCANCODE_F11, {0x57}, {0xD7}},
      {"the 102nd key", SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
      {"the ISO hash key", SDL_SCANCODE_NONUSHASH, {0x2B}, {0xAB}},
      {"Windows key", SDL_SCANCODE_LGUI, {0xE0, 0x5B}, {0xE0, 0xDB}},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x37}, {0xE0, 0xB7}},
      {"Pause", SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
  };
  for (const KeyCase& c : cases) {
    const auto key = pc_key_for(c.scancode);
    // The test has to stop here for a key with no mapping, because the lines below dereference the
    // optional.
    ASSERT_TRUE(key) << c.what;
    EXPECT_EQ(key_bytes(*key, true, false), c.make) << c.what;
    EXPECT_EQ(key_bytes(*key, false, false), c.brk) << c.what;
  }
}

TEST(SdlKeyMap, LettersAndDigitsAreTheKeysOfTheirScriptNames) {
  for (char c = 'a'; c <= 'z'; ++c) {
    // SDL numbers the letters consecutively in alphabetical order, so 'c' is SDL_SCANCODE_A + 2.
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    EXPECT_EQ(pc_key_for(scancode), key_from_name(std::string(1, c))) << c;
  }
  for (char c = '1'; c <= '9'; ++c) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    EXPECT_EQ(pc_key_for(scancode), key_from_name(std::string(1, c))) << c;
  }
  // SDL places 0 after 9, not before 1, so the loop over the digits cannot reach it.
  EXPECT_EQ(pc_key_for(SDL_SCANCODE_0), key_from_name("0"));
}

TEST(SdlKeyMap, OnlyUsBackslashAndIsoHashSendTheSameBytes) {
  // Maps each make sequence to the lowest scancode that sends it.
  std::map<std::vector<std::uint8_t>, int> first_with;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto key = pc_key_for(static_cast<SDL_Scancode>(s));
    // Scancodes without a PC key send no bytes and cannot clash.
    if (!key) continue;
    // For a sequence seen before, emplace changes nothing and at still points to the earlier
    // scancode. As the loop runs upwards, Backslash is recorded first and the ISO hash key is the
    // one that finds it there.
    const auto [at, fresh] = first_with.emplace(key_bytes(*key, true, false), s);
    if (!fresh) {
      // Backslash on a US keyboard and the hash key on an ISO one are one key.
      EXPECT_EQ(at->second, SDL_SCANCODE_BACKSLASH) << "scancodes " << at->second << " and " << s;
      EXPECT_EQ(s, SDL_SCANCODE_NONUSHASH) << "scancodes " << at->second << " and " << s;
    }
  }
}

TEST(SdlKeyMap, KeysAPcDidNotHaveSendNothing) {
  for (const SDL_Scancode s : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE, SDL_SCANCODE_KP_EQUALS,
                               SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_MODE}) {
    // An empty optional is how the map turns a key down, so a caller has to test the result before
    // asking for bytes.
    EXPECT_FALSE(pc_key_for(s)) << SDL_GetScancodeName(s) << " (" << s << ")";
  }
}

TEST(SdlKeyMap, TheHostKeepsAltEnterAndF12) {
  struct HostCase {
    SDL_Scancode scancode;
    Uint16 modifiers;
    // Empty when the host makes no claim on the key.
    std::optional<HostKey> expected;
  };
  // Modifiers decide as much as the key does. Either Alt with either Enter toggles full screen,
  // but Ctrl held as well withdraws the claim. Num Lock is a lasting state rather than a held key,
  // so F12 must work with it on, while Alt+F12 is not the host's.
  const HostCase cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::kToggleFullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, HostKey::kToggleFullscreen},
      {SDL_SCANCODE_RETURN, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_F12, KMOD_NONE, HostKey::kScreenshot},
      {SDL_SCANCODE_F12, KMOD_NUM, HostKey::kScreenshot},
      {SDL_SCANCODE_F12, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_F11, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_Q, KMOD_LALT, std::nullopt},
  };
  for (const HostCase& c : cases) {
    EXPECT_EQ(host_key_for(c.scancode, c.modifiers), c.expected)
        << SDL_GetScancodeName(c.scancode) << " " << c.modifiers;
  }
}

}  // namespace
}  // namespace trelk
#endif
