/*
 * Checks that script text becomes timed input events, and that events written as lines parse back
 * to the same ticks. Text goes through parse_key_script, which yields either events sorted by
 * time, each with its line number, or one error and no events. Tables of cases compare the outcome
 * by value, while two tests pass it on: to KeyboardCodes for the bytes a key sends, and to
 * missing_device for the line that lacks its device. script_line is the way back, and the last two
 * tests pair it with the parser.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trelk {
namespace {

// The first field is the scan code and the second marks a key sent with an E0 prefix: ScanE05B
// parses to {0x5B, true, false}.
constexpr Key kA{0x1E, false, false};
constexpr Key kB{0x30, false, false};
constexpr Key kUp{0x48, true, false};
constexpr Key kEnter{0x1C, false, false};
constexpr Key kSpace{0x39, false, false};
constexpr Key kShift = kLeftShiftKey;

using Events = std::vector<TimedInput>;

// A key going down or up at `ms`.
TimedInput down(std::int64_t ms, Key key) { return {ticks_from_ms(ms), KeyChange{key, true}}; }
TimedInput up(std::int64_t ms, Key key) { return {ticks_from_ms(ms), KeyChange{key, false}}; }

// Drops the line numbers, so that cases compare by tick and event alone.
Events events_of(const KeyScript& script) {
  Events events;
  for (const ScriptEvent& event : script.events) events.push_back({event.at, event.event});
  return events;
}

// Tap releases its key 40 ms after the press, and type starts a character every 120 ms. So "10
// type aB" presses A at 10 and releases it at 50, then presses shift before B at 130 and releases
// it after B at 170, so that the shift encloses the letter. Events are sorted by time, and those
// with the same time keep their file order.
TEST(KeyScript, ParsesEventsIntoKeysAtTheirTimes) {
  struct Case {
    const char* script;
    Events events;
  };
  // A tap at 100+14318 releases at 140+14318, as the 40 ms go onto the millisecond part. 100+14317
  // comes before 101 although its line stands second, because the sort is by tick.
  const Case cases[] = {
      {"100 down A", {down(100, kA)}},
      {"100 up a", {up(100, kA)}},
      {"0 tap Up", {down(0, kUp), up(40, kUp)}},
      {"5 tap enter", {down(5, kEnter), up(45, kEnter)}},
      {"  7\tdown   Space  ", {down(7, kSpace)}},
      {"# a comment\n\n100 down A   # and one after an event\r\n", {down(100, kA)}},
      {"10 type aB", {down(10, kA), up(50, kA), down(130, kShift), down(130, kB), up(170, kB), up(170, kShift)}},
      {"10 type a a", {down(10, kA), up(50, kA), down(130, kSpace), up(170, kSpace), down(250, kA), up(290, kA)}},
      {"300 down B\n100 down A\n300 up A", {down(100, kA), down(300, kB), up(300, kA)}},
      {"", {}},
      // Ticks after the millisecond, and what is counted from the time in ms stays as it was.
      {"100+7 down A", {{ticks_from_ms(100) + 7, KeyChange{kA, true}}}},
      {"100+14318 tap A",
       {{ticks_from_ms(100) + 14318, KeyChange{kA, true}}, {ticks_from_ms(140) + 14318, KeyChange{kA, false}}}},
      {"101 down B\n100+14317 down A", {{ticks_from_ms(100) + 14317, KeyChange{kA, true}}, down(101, kB)}},
      {"0+0 down ScanE05B", {{0, KeyChange{Key{0x5B, true, false}, true}}}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    // The streamed text is evaluated only when the expectation fails, so the empty error of a good
    // script is not dereferenced.
    EXPECT_FALSE(script.error) << c.script << ": " << script.error->message;
    EXPECT_EQ(events_of(script), c.events) << c.script;
  }
}

// Shows only that each name finds some key; the codes behind a few of them are checked with the
// keyboard's bytes further down.
TEST(KeyScript, EveryKeyNameIsKnown) {
  const char* names[] = {"A",         "z",       "0",          "9",          "Esc",      "Enter",       "Space",
                         "Backspace", "Tab",     "LeftShift",  "RightShift", "LeftCtrl", "RightCtrl",   "LeftAlt",
                         "RightAlt",  "Up",      "Down",       "Left",       "Right",    "Insert",      "Delete",
                         "Home",      "End",     "PageUp",     "PageDown",   "F1",       "F9",          "F10",
                         "F11",       "F12",     "Pause",      "Minus",      "Equals",   "LeftBracket", "RightBracket",
                         "Semicolon", "Quote",   "Backquote",  "Backslash",  "Comma",    "Period",      "Slash",
                         "CapsLock",  "NumLock", "ScrollLock", "Kp0",        "Kp5",      "Kp9",         "KpPeriod",
                         "KpPlus",    "KpMinus", "KpStar",     "KpSlash",    "KpEnter"};
  for (const char* name : names) EXPECT_TRUE(key_from_name(name)) << name;
}

TEST(KeyScript, MalformedLineIsReportedWithItsNumber) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"100 press A", 1, "unknown event 'press' (expected down, up, tap, type, button, stick, axis or mouse)"},
      {"10 tap A\n# fine\n20 tap Foo", 3, "unknown key 'Foo'"},
      {"abc tap A", 1, "expected a time in milliseconds, found 'abc'"},
      {"-5 tap A", 1, "expected a time in milliseconds, found '-5'"},
      {"1.5 tap A", 1, "expected a time in milliseconds, found '1.5'"},
      {"99999999999999999999 tap A", 1, "time 99999999999999999999 ms is too late"},
      {"2000000000 tap A", 1, "time 2000000000 ms is too late"},
      {"100", 1, "expected down, up, tap, type, button, stick, axis or mouse after the time"},
      {"100+ tap A", 1, "expected a time in milliseconds, found '100+'"},
      {"+5 tap A", 1, "expected a time in milliseconds, found '+5'"},
      {"100+-1 tap A", 1, "expected a time in milliseconds, found '100+-1'"},
      {"100+1+1 tap A", 1, "expected a time in milliseconds, found '100+1+1'"},
      {"100+14319 tap A", 1, "the ticks after 100 ms must be 0 to 14318"},
      {"100+99999999999999999999 tap A", 1, "the ticks after 100 ms must be 0 to 14318"},
      {"2000000000+0 tap A", 1, "time 2000000000 ms is too late"},
      {"100 tap Scan80", 1, "unknown key 'Scan80'"},
      {"100 tap Scan00", 1, "unknown key 'Scan00'"},
      {"100 tap ScanE1", 1, "unknown key 'ScanE1'"},
      {"100 tap ScanE11D", 1, "unknown key 'ScanE11D'"},
      {"100 down", 1, "down needs a key"},
      {"100 tap A B", 1, "unexpected 'B' after the key"},
      {"100 tap F13", 1, "unknown key 'F13'"},
      {"100 tap Kp10", 1, "unknown key 'Kp10'"},
      {"100 type", 1, "type needs a text"},
      {"100 type   # nothing but a comment", 1, "type needs a text"},
      {"\n\n100 type caf\xC3\xA9", 3, "cannot type the byte C3h"},
      {"100 type a\tb", 1, "cannot type the byte 09h"},
      {"100 TAP A", 1, "unknown event 'TAP' (expected down, up, tap, type, button, stick, axis or mouse)"},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    ASSERT_TRUE(script.error) << c.script;
    EXPECT_EQ(script.error->line, c.line) << c.script;
    // The message for an unknown key goes on after a semicolon with the list of names, which is
    // cut off here. Without a semicolon find returns npos, and substr keeps the whole message.
    EXPECT_EQ(script.error->message.substr(0, script.error->message.find(';')), c.message) << c.script;
    // One bad line voids the whole script: "10 tap A" in the second case is well formed, yet its
    // events are not handed out.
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
    // After the last name find returns npos, which min brings down to the end of the text; start
    // then lands two past the end and the loop stops.
    const std::size_t end = std::min(names.find(", ", start), names.size());
    const std::string name = names.substr(start, end - start);
    // The list shortens the letters and the digits to two ranges, which are not key names
    // themselves.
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
    // The x keeps text on the line when c is a space; with blanks alone, type would report that it
    // needs a text.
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
    // One KeyboardCodes serves the whole script, since the bytes for Pause depend on the keys held
    // before it: E0 46 E0 C6 while right Ctrl is down, and the E1 sequence again once it is up. A
    // new one for each event would lose that state.
    KeyboardCodes keyboard;
    for (const ScriptEvent& event : parse_key_script(c.script).events) {
      const KeyChange& change = std::get<KeyChange>(event.event);
      const KeyCodes codes = keyboard.codes(change);
      const auto& sent = change.down ? codes.make : codes.brk;
      bytes.insert(bytes.end(), sent.begin(), sent.end());
    }
    EXPECT_EQ(bytes, c.bytes) << c.script;
  }
  KeyboardCodes keyboard;
  EXPECT_TRUE(keyboard.codes({kUp, true}).repeats);
  EXPECT_FALSE(keyboard.codes({*key_from_name("Pause"), true}).repeats) << "Pause does not repeat";
}

TEST(KeyScript, ParsesGamePortAndMouseLines) {
  const KeyScript script = parse_key_script(
      "# controls\n"
      "500 button 4 up\n"
      "100 button 1 down\n"
      "200 stick -100 100\n"
      "300 mouse 5 -32768\n"
      "400 tap A\n"
      "600 stick 50 -50\n"
      "700 axis 4 -32768\n"
      "800 mouse buttons right left\n"
      "900 mouse buttons none\n"
      "1000 mouse buttons middle\n");
  ASSERT_FALSE(script.error) << script.error->message;
  const auto at = [](std::int64_t ms) { return ticks_from_ms(ms); };
  // Script numbers start at 1 and device indexes at 0, so button 4 and axis 4 both become 3. A
  // stick line gives two events at one tick and scales each side by its own end, dropping the
  // fraction: 50 gives 32767 * 50 / 100 = 16383, and -50 gives -32768 * 50 / 100 = -16384. Mouse
  // buttons are bits: left 1, right 2, middle 4. Sorting leaves each event the line number it has
  // in the file.
  EXPECT_EQ(script.events, (std::vector<ScriptEvent>{{at(100), 3, ButtonChange{0, true}},
                                                     {at(200), 4, AxisMove{0, -32768}},
                                                     {at(200), 4, AxisMove{1, 32767}},
                                                     {at(300), 5, MouseMove{5, -32768}},
                                                     {at(400), 6, KeyChange{kA, true}},
                                                     {at(440), 6, KeyChange{kA, false}},
                                                     {at(500), 2, ButtonChange{3, false}},
                                                     {at(600), 7, AxisMove{0, 16383}},
                                                     {at(600), 7, AxisMove{1, -16384}},
                                                     {at(700), 8, AxisMove{3, -32768}},
                                                     {at(800), 9, MouseButtons{0b011}},
                                                     {at(900), 10, MouseButtons{0}},
                                                     {at(1000), 11, MouseButtons{0b100}}}));

  struct Case {
    const char* line;
    const char* message;
  };
  // Numbers take no plus sign, a mouse button may be named only once, none must stand alone, and
  // the button words are in lower case.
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
      {"10 axis 0 0", "expected axis N P, N 1 to 4, P -32768 to 32767"},
      {"10 axis 5 0", "expected axis N P, N 1 to 4, P -32768 to 32767"},
      {"10 axis 1 32768", "expected axis N P, N 1 to 4, P -32768 to 32767"},
      {"10 axis 1", "expected axis N P, N 1 to 4, P -32768 to 32767"},
      {"10 axis 1 0 0", "expected axis N P, N 1 to 4, P -32768 to 32767"},
      {"10 mouse buttons", "expected mouse buttons and the buttons held: left, right, middle, or none"},
      {"10 mouse buttons left left", "expected mouse buttons and the buttons held: left, right, middle, or none"},
      {"10 mouse buttons left none", "expected mouse buttons and the buttons held: left, right, middle, or none"},
      {"10 mouse buttons Left", "expected mouse buttons and the buttons held: left, right, middle, or none"},
  };
  for (const Case& c : bad) {
    const KeyScript parsed = parse_key_script(c.line);
    ASSERT_TRUE(parsed.error) << c.line;
    EXPECT_EQ(parsed.error->message, c.message) << c.line;
    EXPECT_TRUE(parsed.events.empty()) << c.line;
  }
}

TEST(KeyScript, ControlLineWithoutItsDeviceIsAnErrorAtItsLine) {
  const KeyScript script =
      parse_key_script("10 tap A\n300 mouse 1 1\n20 stick 1 1\n30 button 2 down\n5 axis 3 0\n1 mouse buttons left\n");
  ASSERT_FALSE(script.error);
  // The two flags say whether the machine has a game port and whether it has a mouse.
  EXPECT_EQ(missing_device(script, true, true), std::nullopt);
  const auto no_port = missing_device(script, false, true);
  ASSERT_TRUE(no_port);
  EXPECT_EQ(no_port->line, 3);
  EXPECT_EQ(no_port->message, "no game port for a button, stick or axis line (--joystick fits one)");
  const auto no_mouse = missing_device(script, true, false);
  ASSERT_TRUE(no_mouse);
  EXPECT_EQ(no_mouse->line, 2);
  EXPECT_EQ(missing_device(script, false, false)->line, 2) << "the first line in the file";
  EXPECT_EQ(missing_device(parse_key_script("5 axis 3 0\n"), false, true)->line, 1);
  EXPECT_EQ(missing_device(parse_key_script("1 mouse buttons left\n"), true, false)->line, 1);
}

// What a recording writes for each kind of event, and that it reads back as the same event
// at the same tick, alone and with the others in one script, same-time events in their order.
TEST(KeyScript, EachEventARecordingWritesReadsBackAsItWas) {
  const Ticks ms7 = ticks_from_ms(7);
  struct Case {
    TimedInput input;
    const char* line;
  };
  // The ticks are written even when they are zero, as in 6040+0. The first millisecond has 14318
  // ticks, so its last is 0+14317. A key without a name is written by its scan code, and an axis
  // by its raw position, since the whole percents of a stick line cannot carry every value.
  const Case cases[] = {
      {{0, KeyChange{kEnter, true}}, "0+0 down Enter"},
      {{ticks_from_ms(1) - 1, KeyChange{Key{0x5B, true, false}, true}}, "0+14317 down ScanE05B"},
      {{ms7 + 5, KeyChange{*key_from_name("Pause"), true}}, "7+5 down Pause"},
      {{ms7 + 5, KeyChange{*key_from_name("7"), true}}, "7+5 down 7"},
      {{ms7 + 5, KeyChange{*key_from_name("kp7"), false}}, "7+5 up Kp7"},
      {{ms7 + 6, ButtonChange{0, true}}, "7+6 button 1 down"},
      {{ms7 + 6, ButtonChange{3, false}}, "7+6 button 4 up"},
      {{ms7 + 6, AxisMove{0, GamePort::kFullLeft}}, "7+6 axis 1 -32768"},
      {{ms7 + 6, AxisMove{3, GamePort::kFullRight}}, "7+6 axis 4 32767"},
      {{ms7 + 6, MouseMove{-32768, 32767}}, "7+6 mouse -32768 32767"},
      {{ms7 + 7, MouseButtons{0}}, "7+7 mouse buttons none"},
      {{ms7 + 7, MouseButtons{0b111}}, "7+7 mouse buttons left right middle"},
      {{ms7 + 7, MouseButtons{0b100}}, "7+7 mouse buttons middle"},
      {{ticks_from_ms(6040), KeyChange{kA, false}}, "6040+0 up A"},
  };
  std::string whole;  // in order of time
  Events all;
  for (const Case& c : cases) {
    EXPECT_EQ(script_line(c.input), c.line);
    EXPECT_EQ(events_of(parse_key_script(c.line)), Events{c.input}) << c.line;
    whole.append(c.line).append("\n");
    all.push_back(c.input);
  }
  // The cases stand in order of time, so the sort must leave them as they are, with the events
  // that share 7+5, 7+6 or 7+7 in file order.
  const KeyScript script = parse_key_script(whole);
  ASSERT_FALSE(script.error) << script.error->message;
  EXPECT_EQ(events_of(script), all);
}

TEST(KeyScript, EveryTickIsWrittenAsATimeThatReadsBackExactly) {
  // Covers three milliseconds from zero and three up to the limit, where the numbers are largest.
  // Each run crosses millisecond boundaries, where the tick part starts over.
  for (const Ticks start : {Ticks{0}, ticks_from_ms(kMaxScriptMs - 3)}) {
    for (Ticks at = start; at < start + ticks_from_ms(3); ++at) {
      const std::string line = script_line({at, MouseMove{0, 0}});
      const KeyScript script = parse_key_script(line);
      ASSERT_FALSE(script.error) << line << ": " << script.error->message;
      ASSERT_EQ(script.events.at(0).at, at) << line;
    }
  }
}

}  // namespace
}  // namespace trelk
