#pragma once
// Scripted keys for a headless run. One event a line, MS being machine time in
// milliseconds since the program started:
//
//   MS down KEY     the key goes down
//   MS up KEY       the key comes up
//   MS tap KEY      down, and up 40 ms later
//   MS type TEXT    each character tapped, 120 ms apart, with Shift around
//                   the characters that need it
//
// KEY is a name of key_names.h. TEXT is the rest of the line (inner spaces
// kept, trailing ones not). `#` starts a comment, anywhere on a line, so a
// text cannot hold one. Lines may come in any order; events of the same time
// keep the order of the lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_names.h"
#include "platform/clock.h"
#include "platform/keyboard_controller.h"

namespace trelk {

struct KeyEvent {
  std::int64_t ms = 0;
  Key key;
  bool down = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct ScriptError {
  int line = 0;         // 1-based
  std::string message;  // what is wrong, for a person
};

struct KeyScript {
  std::vector<KeyEvent> events;      // in order of time
  std::optional<ScriptError> error;  // the first malformed line; then no events
};

inline constexpr std::int64_t kTapMs = 40;
inline constexpr std::int64_t kTypeIntervalMs = 120;
inline constexpr std::int64_t kMaxScriptMs = 1'000'000'000;  // about 11.5 days

KeyScript parse_key_script(std::string_view text);

struct TimedByte {
  Ticks at;
  std::uint8_t byte;

  friend bool operator==(const TimedByte&, const TimedByte&) = default;
};

// The bytes the keyboard sends for the events, in order of time.
std::vector<TimedByte> keyboard_bytes(const std::vector<KeyEvent>& events);

// Hands every byte to the keyboard controller, which sends each at its time.
void feed_keyboard(KeyboardController& keyboard, const std::vector<KeyEvent>& events);

}  // namespace trelk
