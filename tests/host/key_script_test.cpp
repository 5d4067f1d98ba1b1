#include "host/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trelk {
namespace {

constexpr Key kA{0x1E, false, false};
constexpr Key kB{0x30, false, false};
constexpr Key kUp{0x48, true, false};
constexpr Key kEnter{0x1C, false, false};
constexpr Key kSpace{0x39, false, false};
constexpr Key kShift = kLeftShiftKey;

using Events = std::vector<KeyEvent>;

TEST(KeyScript, ParsesEventsIntoKeysAtTheirTimes) {
  struct Case {
    const char* script;
    Events events;
  };
  const Case cases[] = {
      {"100 down A", {{100, kA, true}}},
      {"100 up a", {{100, kA, false}}},
      {"0 tap Up", {{0, kUp, true}, {40, kUp, false}}},
      {"5 tap enter", {{5, kEnter, true}, {45, kEnter, false}}},
      {"  7\tdown   Space  ", {{7, kSpace, true}}},
      {"# a comment\n\n100 down A   # and one after an event\r\n", {{100, kA, true}}},
      {"10 type aB",
       {{10, kA, true}, {50, kA, false}, {130, kShift, true}, {130, kB, true}, {170, kB, false}, {170, kShift, false}}},
      {"10 type a a", {{10, kA, true}, {50, kA, false}, {130, kSpace, true}, {170, kSpace, false},
                       {250, kA, true}, {290, kA, false}}},
      {"300 down B\n100 down A\n300 up A", {{100, kA, true}, {300, kB, true}, {300, kA, false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    EXPECT_FALSE(script.error) << c.script << ": " << script.error->message;
    EXPECT_EQ(script.events, c.events) << c.script;
  }
}

TEST(KeyScript, EveryKeyNameIsKnown) {
  const char* names[] = {"A", "z", "0", "9", "Esc", "Enter", "Space", "Backspace", "Tab", "LeftShift",
                         "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "Up", "Down", "Left",
                         "Right", "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "F1", "F9", "F10",
                         "F11", "F12", "Pause", "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon",
                         "Quote", "Backquote", "Backslash", "Comma", "Period", "Slash", "CapsLock",
                         "NumLock", "ScrollLock", "Kp0", "Kp5", "Kp9", "KpPeriod", "KpPlus", "KpMinus",
                         "KpStar", "KpSlash", "KpEnter"};
  for (const char* name : names) EXPECT_TRUE(key_from_name(name)) << name;
}

TEST(KeyScript, MalformedLineIsReportedWithItsNumber) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"100 press A", 1, "unknown event 'press' (expected down, up, tap, type, button, stick or mouse)"},
      {"10 tap A\n# fine\n20 tap Foo", 3, "unknown key 'Foo'"},
      {"abc tap A", 1, "expected a time in milliseconds, found 'abc'"},
      {"-5 tap A", 1, "expected a time in milliseconds, found '-5'"},
      {"1.5 tap A", 1, "expected a time in milliseconds, found '1.5'"},
      {"99999999999999999999 tap A", 1, "time 99999999999999999999 ms is too late"},
      {"2000000000 tap A", 1, "time 2000000000 ms is too late"},
      {"100", 1, "expected down, up, tap, type, button, stick or mouse after the time"},
      {"100 down", 1, "down needs a key"},
      {"100 tap A B", 1, "unexpected 'B' after the key"},
      {"100 tap F13", 1, "unknown key 'F13'"},
      {"100 tap Kp10", 1, "unknown key 'Kp10'"},
      {"100 type", 1, "type needs a text"},
      {"100 type   # nothing but a comment", 1, "type needs a text"},
      {"\n\n100 type caf\xC3\xA9", 3, "cannot type the byte C3h"},
      {"100 type a\tb", 1, "cannot type the byte 09h"},
      {"100 TAP A", 1, "unknown event 'TAP' (expected down, up, tap, type, button, stick or mouse)"},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    ASSERT_TRUE(script.error) << c.script;
    EXPECT_EQ(script.error->line, c.line) << c.script;
    EXPECT_EQ(script.error->message.substr(0, script.error->message.find(';')), c.message) << c.script;
    EXPECT_TRUE(script.events.empty()) << c.script;
  }
}

TEST(KeyScript, AnUnknownKeyIsAnsweredWithEveryKeyName) {
  const KeyScript script = parse_key_script("100 tap Foo");
  ASSERT_TRUE(script.error);
  const std::string& message = script.error->message;
  const std::string names = key_names_text();
  EXPECT_EQ(message, "unknown key 'Foo'; the keys are " + names);
  // Each name listed is one the script takes.
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = std::min(names.find(", ", start), names.size());
    const std::string name = names.substr(start, end - start);
    const bool range = name == "A-Z" || name == "0-9";
    EXPECT_TRUE(range || key_from_name(name)) << name;
    start = end + 2;
  }
  for (const char* name : {"Esc", "Enter", "F12", "RightBracket", "Pause"}) {
    EXPECT_NE(names.find(name), std::string::npos) << name;
  }
}

TEST(KeyScript, TypeCoversThePrintableCharacters) {
  for (char c = 0x20; c < 0x7F; ++c) {
    if (c == '#') continue;  // starts a comment
    const KeyScript script = parse_key_script(std::string("0 type ") + c + "x");
    EXPECT_FALSE(script.error) << "'" << c << "'";
  }
}

TEST(KeyScript, KeysCarryWhatTheKeyboardSendsForThem) {
  struct Case {
    const char* script;
    std::vector<std::uint8_t> bytes;  // the make bytes of presses and the break bytes of releases
  };
  const Case cases[] = {
      {"10 tap A", {0x1E, 0x9E}},
      {"10 down Home\n20 up Home", {0xE0, 0x47, 0xE0, 0xC7}},
      {"10 tap KpEnter", {0xE0, 0x1C, 0xE0, 0x9C}},
      {"10 tap Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"10 down RightCtrl\n20 tap Pause\n30 up RightCtrl\n40 tap Pause",
       {0xE0, 0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0xE0, 0x9D, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    for (const TimedKey& key : keyboard_keys(parse_key_script(c.script).events)) {
      const auto& sent = key.down ? key.codes.make : key.codes.brk;
      bytes.insert(bytes.end(), sent.begin(), sent.end());
    }
    EXPECT_EQ(bytes, c.bytes) << c.script;
  }
  const auto keys = keyboard_keys(parse_key_script("250 tap Up\n300 tap Pause").events);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[1].at, ticks_from_ms(290));
  EXPECT_TRUE(keys[0].codes.repeats);
  EXPECT_FALSE(keys[2].codes.repeats) << "Pause does not repeat";
}

TEST(KeyScript, ParsesGamePortAndMouseLines) {
  using Kind = ControlEvent::Kind;
  const KeyScript script = parse_key_script(
      "# controls\n"
      "500 button 4 up\n"
      "100 button 1 down\n"
      "200 stick -100 100\n"
      "300 mouse 5 -32768\n"
      "400 tap A\n");
  ASSERT_FALSE(script.error) << script.error->message;
  EXPECT_EQ(script.controls, (std::vector<ControlEvent>{{100, 3, Kind::kButton, 1, 0, true},
                                                        {200, 4, Kind::kStick, -100, 100, false},
                                                        {300, 5, Kind::kMouse, 5, -32768, false},
                                                        {500, 2, Kind::kButton, 4, 0, false}}));
  EXPECT_EQ(script.events.size(), 2u);

  struct Case {
    const char* line;
    const char* message;
  };
  const Case bad[] = {
      {"10 button 0 down", "expected button N down or button N up, N 1 to 4"},
      {"10 button 5 up", "expected button N down or button N up, N 1 to 4"},
      {"10 button 1", "expected button N down or button N up, N 1 to 4"},
      {"10 button 1 tap", "expected button N down or button N up, N 1 to 4"},
      {"10 stick 101 0", "expected stick X Y, each -100 to 100"},
      {"10 stick 0", "expected stick X Y, each -100 to 100"},
      {"10 stick 0 0 0", "expected stick X Y, each -100 to 100"},
      {"10 stick +5 0", "expected stick X Y, each -100 to 100"},
      {"10 mouse 1 32768", "expected mouse DX DY, each -32768 to 32767 mickeys"},
      {"10 mouse x 1", "expected mouse DX DY, each -32768 to 32767 mickeys"},
  };
  for (const Case& c : bad) {
    const KeyScript parsed = parse_key_script(c.line);
    ASSERT_TRUE(parsed.error) << c.line;
    EXPECT_EQ(parsed.error->message, c.message) << c.line;
    EXPECT_TRUE(parsed.controls.empty()) << c.line;
  }
}

TEST(KeyScript, ControlLineWithoutItsDeviceIsAnErrorAtItsLine) {
  const KeyScript script = parse_key_script("10 tap A\n300 mouse 1 1\n20 stick 1 1\n30 button 2 down\n");
  ASSERT_FALSE(script.error);
  EXPECT_EQ(missing_device(script.controls, true, true), std::nullopt);
  const auto no_port = missing_device(script.controls, false, true);
  ASSERT_TRUE(no_port);
  EXPECT_EQ(no_port->line, 3);
  EXPECT_EQ(no_port->message, "no game port for a button or stick line (--joystick fits one)");
  const auto no_mouse = missing_device(script.controls, true, false);
  ASSERT_TRUE(no_mouse);
  EXPECT_EQ(no_mouse->line, 2);
  EXPECT_EQ(missing_device(script.controls, false, false)->line, 2) << "the first line in the file";
}

}  // namespace
}  // namespace trelk
