#pragma once
// Scripted input for a run, and the same lines written for a recording of a
// run's input (--record-keys). One event a line, TIME being machine time
// since the program started, MS in milliseconds or MS+N, N more ticks of the
// 14,318,184 Hz crystal (0 to 14318: less than a millisecond), the exact time
// a recording writes:
//
//   TIME down KEY     the key goes down
//   TIME up KEY       the key comes up
//   TIME tap KEY      down, and up 40 ms later
//   TIME type TEXT    each character tapped, 120 ms apart, with Shift around
//                     the characters that need it
//   TIME button N down, TIME button N up
//                     a game port button: N 1 and 2 joystick A's, 3 and 4 B's
//   TIME stick X Y    joystick A's position, X and Y -100 to 100, 0 the centre
//   TIME axis N P     a game port axis: N 1 and 2 joystick A's X and Y, 3 and
//                     4 B's; P the position, -32768 to 32767, 0 the centre
//   TIME mouse DX DY  the mouse moves, in mickeys (-32768 to 32767 each)
//   TIME mouse buttons B...
//                     the mouse buttons held from then on: left, right and
//                     middle, in any order, or none
//
// KEY is a name of key_names.h. TEXT is the rest of the line (inner spaces
// kept, trailing ones not). `#` starts a comment, anywhere on a line, so a
// text cannot hold one. Lines may come in any order; events of the same time
// keep the order of the lines. A held key repeats as on a PC keyboard.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine_input.h"
#include "platform/clock.h"

namespace trelk {

struct ScriptEvent {
  Ticks at = 0;
  int line = 0;  // 1-based, for an error about the device
  InputEvent event;

  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

struct ScriptError {
  int line = 0;         // 1-based
  std::string message;  // what is wrong, for a person
};

struct KeyScript {
  std::vector<ScriptEvent> events;   // in order of time
  std::optional<ScriptError> error;  // the first malformed line; then no events
};

inline constexpr std::int64_t kTapMs = 40;
inline constexpr std::int64_t kTypeIntervalMs = 120;
inline constexpr std::int64_t kMaxScriptMs = 1'000'000'000;  // about 11.5 days

KeyScript parse_key_script(std::string_view text);

// The line that parse_key_script reads back as `input`, without its newline.
std::string script_line(const TimedInput& input);

// The first line whose device the machine lacks: a button, stick or axis
// without a game port, a mouse line without a mouse.
std::optional<ScriptError> missing_device(const KeyScript& script, bool game_port, bool mouse);

// Sends each event at its time; the machine must have the devices (missing_device).
void play_script(MachineInput& input, const KeyScript& script);

}  // namespace trelk
