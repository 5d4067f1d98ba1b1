#pragma once
// Scripted keys for a headless run. One event a line, MS being machine time in
// milliseconds since the program started:
//
//   MS down KEY     the key goes down
//   MS up KEY       the key comes up
//   MS tap KEY      down, and up 40 ms later
//   MS type TEXT    each character tapped, 120 ms apart, with Shift around
//                   the characters that need it
//   MS button N down, MS button N up
//                   a game port button: N 1 and 2 joystick A's, 3 and 4 B's
//   MS stick X Y    joystick A's position, X and Y -100 to 100, 0 the centre
//   MS mouse DX DY  the mouse moves, in mickeys (-32768 to 32767 each)
//
// KEY is a name of key_names.h. TEXT is the rest of the line (inner spaces
// kept, trailing ones not). `#` starts a comment, anywhere on a line, so a
// text cannot hold one. Lines may come in any order; events of the same time
// keep the order of the lines. A held key repeats as on a PC keyboard.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_names.h"
#include "platform/clock.h"
#include "platform/keyboard_controller.h"
#include "platform/machine.h"

namespace trelk {

struct KeyEvent {
  std::int64_t ms = 0;
  Key key;
  bool down = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A line for the game port or the mouse.
struct ControlEvent {
  enum class Kind { kButton, kStick, kMouse };
  std::int64_t ms = 0;
  int line = 0;  // 1-based, for an error about the device
  Kind kind = Kind::kButton;
  int first = 0;   // the button (1..4), the stick's X or the mouse's DX
  int second = 0;  // the stick's Y or the mouse's DY
  bool down = false;

  friend bool operator==(const ControlEvent&, const ControlEvent&) = default;
};

struct ScriptError {
  int line = 0;         // 1-based
  std::string message;  // what is wrong, for a person
};

struct KeyScript {
  std::vector<KeyEvent> events;        // in order of time
  std::vector<ControlEvent> controls;  // in order of time
  std::optional<ScriptError> error;    // the first malformed line; then no events
};

inline constexpr std::int64_t kTapMs = 40;
inline constexpr std::int64_t kTypeIntervalMs = 120;
inline constexpr std::int64_t kMaxScriptMs = 1'000'000'000;  // about 11.5 days

KeyScript parse_key_script(std::string_view text);

struct TimedKey {
  Ticks at;
  KeyCodes codes;
  bool down;

  friend bool operator==(const TimedKey&, const TimedKey&) = default;
};

// The keys of the events, in order of time, with what the keyboard sends for
// each (Pause with Ctrl held is Break).
std::vector<TimedKey> keyboard_keys(const std::vector<KeyEvent>& events);

// Hands every key to the keyboard controller, which presses and releases each at its time.
void feed_keyboard(KeyboardController& keyboard, const std::vector<KeyEvent>& events);

// The first control line whose device the machine lacks: a button or stick
// without a game port, a mouse line without a mouse.
std::optional<ScriptError> missing_device(const std::vector<ControlEvent>& controls, bool game_port, bool mouse);

// Schedules each control event on the machine at its time; the machine must
// have the devices (missing_device).
void play_controls(Machine& machine, const std::vector<ControlEvent>& controls);

}  // namespace trelk
