#pragma once
// The one way in for the player's input, whichever host takes it (a window,
// a key script, a web page): keys, game-port buttons and axes, mouse moves and
// buttons. Each event takes effect at its machine time, before anything else
// the machine does at that time, and is then told to the listener (the key
// recorder) with that time; a replay that sends the same events at the same
// times therefore meets the same machine.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <variant>

#include "host/key_names.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace trelk {

struct KeyChange {
  Key key;
  bool down = false;
  friend bool operator==(const KeyChange&, const KeyChange&) = default;
};
// A game-port button, 0 and 1 stick A's, 2 and 3 stick B's.
struct ButtonChange {
  int button = 0;
  bool down = false;
  friend bool operator==(const ButtonChange&, const ButtonChange&) = default;
};
// A game-port axis, 0 and 1 stick A's X and Y, 2 and 3 stick B's; the
// position is the game port's (GamePort::kFullLeft to kFullRight).
struct AxisMove {
  int axis = 0;
  std::int16_t position = GamePort::kCentre;
  friend bool operator==(const AxisMove&, const AxisMove&) = default;
};
struct MouseMove {
  int dx = 0;  // mickeys
  int dy = 0;
  friend bool operator==(const MouseMove&, const MouseMove&) = default;
};
// The mouse buttons held from now on: bit 0 left, 1 right, 2 middle.
struct MouseButtons {
  std::uint8_t held = 0;
  friend bool operator==(const MouseButtons&, const MouseButtons&) = default;
};

using InputEvent = std::variant<KeyChange, ButtonChange, AxisMove, MouseMove, MouseButtons>;

// How often a host takes the player's input while the machine's clock jumps
// ahead of any frame: an input is at most this late in machine time.
inline constexpr Ticks kInputInterval = ticks_from_ms(20);

struct TimedInput {
  Ticks at = 0;
  InputEvent event;
  friend bool operator==(const TimedInput&, const TimedInput&) = default;
};

// What the machine's keyboard sends for each change of a key, in order: with
// either Ctrl key down, Pause is Break.
class KeyboardCodes {
 public:
  KeyCodes codes(const KeyChange& change);

 private:
  bool left_ctrl_ = false;
  bool right_ctrl_ = false;
};

class MachineInput {
 public:
  using Listener = std::function<void(const TimedInput&)>;

  // The machine must have the devices of the events sent to it.
  explicit MachineInput(Machine& machine);
  ~MachineInput();
  MachineInput(const MachineInput&) = delete;
  MachineInput& operator=(const MachineInput&) = delete;

  // Takes effect at `at`, or at once when that is past; events of the same
  // time keep the order they were sent in.
  void send_at(Ticks at, InputEvent event);
  // Takes effect a tick from now. A host takes its events while the machine
  // is in the middle of its work at the present time, a place a replay cannot
  // find again; the next tick begins with them.
  void send(InputEvent event);

  // Told each event as it takes effect; an empty listener stops it.
  void set_listener(Listener listener) { listener_ = std::move(listener); }

 private:
  void arm();
  void take_due();
  void apply(const InputEvent& event);

  Machine& machine_;
  std::deque<TimedInput> waiting_;  // in order of time
  std::optional<Scheduler::EventId> event_;
  Listener listener_;
  KeyboardCodes keyboard_codes_;
};

}  // namespace trelk
