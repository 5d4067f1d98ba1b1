#pragma once
// The player's devices to the machine, each event at the machine's time when
// it is taken: the keyboard to the keyboard controller (each press and
// release; the keyboard makes the typematic repeats itself), a game
// controller to the game port (left stick to stick 1's axes, A and B to its
// buttons 1 and 2; only when the machine has a game port, which a controller
// connected at start fits unless the options said), and the mouse to
// the mouse driver while the window has the focus. The host's own keys
// (Alt+Enter, F12) are taken here and never reach the machine.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <set>

#include "host/sdl_window.h"
#include "platform/machine.h"

namespace trelk {

class SdlInput {
 public:
  // Needs SDL's video. `joystick` unset: a game controller connected now fits
  // the machine a game port.
  SdlInput(Machine& machine, SdlWindow& window, std::optional<bool> joystick);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // What the events ask of the window.
  struct Requests {
    bool redraw = false;
    bool toggle_fullscreen = false;
    bool screenshot = false;
  };

  // Takes every event that waits. Throws WindowClosed when the window was closed.
  Requests pump();

 private:
  using Point = SdlWindow::Point;

  void take(const SDL_Event& event, Requests& requests);
  bool window_event(const SDL_WindowEvent& event);
  void key(const SDL_KeyboardEvent& event, Requests& requests);
  bool host_key(const SDL_KeyboardEvent& event, Requests& requests);
  void mouse_moved(const SDL_MouseMotionEvent& event);
  void mouse_button(const SDL_MouseButtonEvent& event);
  void mouse_buttons(std::uint8_t held);
  void controller_added(int device_index);
  void controller_removed(SDL_JoystickID id);
  void controller_axis(const SDL_ControllerAxisEvent& event);
  void controller_button(const SDL_ControllerButtonEvent& event);
  void centre_stick();

  Machine& machine_;
  SdlWindow& window_;
  bool controllers_ = false;                // the controller subsystem is up
  SDL_GameController* controller_ = nullptr;  // the one that drives stick 1
  SDL_JoystickID controller_id_ = -1;
  std::optional<Point> pointer_;  // in picture pixels, when known
  std::uint8_t mouse_held_ = 0;   // bit 0 left, 1 right, 2 middle
  std::set<SDL_Scancode> host_held_;  // host keys down: their release is the host's too
};

}  // namespace trelk
