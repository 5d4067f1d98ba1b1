#pragma once
// The player's devices to the machine, each event through the machine's input
// (host/machine_input.h) a tick after it is taken: the keyboard to the keyboard controller (each press and
// release; the keyboard makes the typematic repeats itself), game
// controllers to the game port (the first connected drives stick A, the second
// stick B: the left stick to its axes, A and B to its buttons 1 and 2; only
// when the machine has a game port, which a controller connected at start fits
// unless the options said), and the mouse to the mouse driver while the window
// has the focus. The host's own keys (Alt+Enter, F12) are taken here and never
// reach the machine: a press of Alt waits up to kAltHold before it goes on, and
// is dropped when Enter comes in that time; any other key, Alt's release or
// the end of the wait sends it on first.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "host/machine_input.h"
#include "platform/machine.h"
#include "window/sdl_window.h"

namespace trelk {

class SdlInput {
 public:
  // About a tick of the program's timer: Alt as a fire button answers a tick
  // later at most (the pumps come every 20 ms or sooner).
  static constexpr Ticks kAltHold = ticks_from_ms(20);

  // Needs SDL's video. `joystick` unset: a game controller connected now fits
  // the machine a game port.
  SdlInput(Machine& machine, MachineInput& input, SdlWindow& window, std::optional<bool> joystick);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // What the events ask of the window.
  struct Requests {
    bool redraw = false;
    bool toggle_fullscreen = false;
    bool screenshot = false;
  };

  // Takes every event that waits, then sends on an Alt held back for kAltHold.
  // Without `events`, only the latter: nothing came from the display. Throws
  // WindowClosed when the window was closed.
  Requests pump(bool events = true);
  // Game controllers are read at each pump, whatever the display sent.
  bool reads_controllers() const { return controllers_; }

 private:
  using Point = SdlWindow::Point;

  void take(const SDL_Event& event, Requests& requests);
  bool window_event(const SDL_WindowEvent& event);
  void key(const SDL_KeyboardEvent& event, Requests& requests);
  bool host_key(const SDL_KeyboardEvent& event, Requests& requests);
  void send_held_alt();
  void drop_held_alt();
  void mouse_moved(const SDL_MouseMotionEvent& event);
  void mouse_button(const SDL_MouseButtonEvent& event);
  void mouse_buttons(std::uint8_t held);
  void controller_added(int device_index);
  void controller_removed(SDL_JoystickID id);
  void controller_axis(const SDL_ControllerAxisEvent& event);
  void controller_button(const SDL_ControllerButtonEvent& event);
  std::optional<int> stick_of(SDL_JoystickID id) const;
  void centre_stick(int stick);

  struct Controller {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
  };
  struct HeldAlt {
    SDL_Scancode scancode;
    Key key;
    Ticks since;
  };

  Machine& machine_;
  MachineInput& input_;
  SdlWindow& window_;
  bool controllers_ = false;                            // the controller subsystem is up
  std::array<Controller, GamePort::kSticks> sticks_{};  // the controller of each stick
  std::optional<HeldAlt> held_alt_;                     // pressed, not yet sent
  std::optional<Point> pointer_;                        // in picture pixels, when known
  std::uint8_t mouse_held_ = 0;                         // bit 0 left, 1 right, 2 middle
  std::set<SDL_Scancode> host_held_;                    // host keys down: their release is the host's too
};

}  // namespace trelk
