/*
 * Turns SDL's events into changes for the machine and requests for the window. pump drains SDL's
 * queue through take, which hands each event to the handler for its kind; what the machine should
 * see goes out through input_.send, what the window should do comes back in Requests, and a closed
 * window leaves as WindowClosed. Keys are offered to the host's shortcuts first, and a pressed Alt
 * is parked in held_alt_ until a later event or pump settles whose it is. Controllers are matched
 * to sticks by SDL's instance id, so events from one without a stick are ignored.
 */
#include "window/sdl_input.h"

#include <algorithm>

#include "host/key_names.h"
#include "host/window_closed.h"
#include "window/sdl_key_map.h"

namespace trelk {

namespace {

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;

std::uint8_t mouse_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0b001;
    case SDL_BUTTON_RIGHT:
      return 0b010;
    case SDL_BUTTON_MIDDLE:
      return 0b100;
    default:
      return 0;
  }
}

// Stops at the first device SDL has a controller mapping for; a plain joystick without one does
// not count.
bool controller_connected() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) == SDL_TRUE) return true;
  }
  return false;
}

bool is_alt(SDL_Scancode scancode) { return scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT; }

}  // namespace

SdlInput::SdlInput(Machine& machine, MachineInput& input, SdlWindow& window, std::optional<bool> joystick)
    : machine_(machine), input_(input), window_(window) {
  // Keys are read as keys; no input method should take them for text.
  SDL_StopTextInput();
  // On either way out controllers_ stays false, so the destructor quits no subsystem that is not
  // up.
  if (joystick == false || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  controllers_ = true;
  // Only an unset option fits a port here; with an explicit true the machine must already have
  // one.
  if (!joystick && controller_connected()) machine_.fit_game_port();
  if (machine_.game_port() == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_ = false;
  }
}

SdlInput::~SdlInput() {
  // Open handles are closed while the subsystem that owns them is still up.
  for (const Controller& c : sticks_) {
    if (c.handle != nullptr) SDL_GameControllerClose(c.handle);
  }
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::Requests SdlInput::pump(bool events) {
  Requests requests;
  SDL_Event event;
  while (events && SDL_PollEvent(&event) != 0) take(event, requests);
  // Checked after the queue is drained, so an Enter already waiting can still claim the Alt. The
  // wait is counted in machine time, and it ends here even when `events` is false.
  if (held_alt_ && machine_.now() - held_alt_->since >= kAltHold) send_held_alt();
  return requests;
}

void SdlInput::take(const SDL_Event& event, Requests& requests) {
  switch (event.type) {
    case SDL_QUIT:
      throw WindowClosed{};
    case SDL_WINDOWEVENT:
      requests.redraw |= window_event(event.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      requests.redraw = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event.key, requests);
      break;
    case SDL_MOUSEMOTION:
      mouse_moved(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouse_button(event.button);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      controller_added(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      controller_removed(event.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      controller_axis(event.caxis);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controller_button(event.cbutton);
      break;
    default:
      break;
  }
}

bool SdlInput::window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw WindowClosed{};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Alt+Tab and the like belong to the desktop.
      drop_held_alt();
      // Releases that come without the focus are ignored by mouse_button, so a button held now
      // would stay down in the machine.
      mouse_buttons(0);
      [[fallthrough]];
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // The next motion then only sets a new starting point instead of sending the jump made
      // meanwhile.
      pointer_.reset();
      return false;
    default:
      return false;
  }
}

bool SdlInput::host_key(const SDL_KeyboardEvent& event, Requests& requests) {
  const SDL_Scancode scancode = event.keysym.scancode;
  // A release follows its press, whatever the modifiers are now: after Alt+Enter, Alt may be let
  // go first, and Enter's release must still not reach the machine.
  if (event.state == SDL_RELEASED) return host_held_.erase(scancode) > 0;
  const auto which = host_key_for(scancode, event.keysym.mod);
  if (!which) return host_held_.contains(scancode);
  host_held_.insert(scancode);
  // An Alt still waiting becomes the host's; one already sent on stays the machine's, and so does
  // its release.
  drop_held_alt();
  // Holding Alt+Enter down toggles once, but its repeats still count as the host's.
  if (event.repeat != 0) return true;
  if (*which == HostKey::kToggleFullscreen) requests.toggle_fullscreen = true;
  if (*which == HostKey::kScreenshot) requests.screenshot = true;
  return true;
}

// The machine's keyboard makes its own repeats; the host's are dropped.
void SdlInput::key(const SDL_KeyboardEvent& event, Requests& requests) {
  if (host_key(event, requests)) return;
  const auto pc_key = pc_key_for(event.keysym.scancode);
  if (!pc_key || event.repeat != 0) return;
  // The waiting Alt goes first, so the machine sees it down before this key. When this key is
  // Alt's own release, a quick tap arrives as press, then release.
  send_held_alt();
  if (event.state == SDL_PRESSED && is_alt(event.keysym.scancode)) {
    held_alt_ = HeldAlt{event.keysym.scancode, *pc_key, machine_.now()};
    return;
  }
  input_.send(KeyChange{*pc_key, event.state == SDL_PRESSED});
}

void SdlInput::send_held_alt() {
  if (!held_alt_) return;
  input_.send(KeyChange{held_alt_->key, true});
  held_alt_.reset();
}

// The Alt held back goes to the host, its release too.
void SdlInput::drop_held_alt() {
  if (!held_alt_) return;
  host_held_.insert(held_alt_->scancode);
  held_alt_.reset();
}

void SdlInput::mouse_moved(const SDL_MouseMotionEvent& event) {
  if (machine_.mouse() == nullptr || !window_.has_input_focus()) return;
  // One mickey for each picture pixel the host's pointer crosses.
  const Point now = window_.picture_point(event.x, event.y);
  // From (100, 50) to (103, 48) this sends 3, -2; the first point after a reset sends nothing.
  if (pointer_) input_.send(MouseMove{now.x - pointer_->x, now.y - pointer_->y});
  pointer_ = now;
}

void SdlInput::mouse_button(const SDL_MouseButtonEvent& event) {
  if (!window_.has_input_focus()) return;
  const std::uint8_t bit = mouse_bit(event.button);
  // With left held (0b001), pressing right gives 0b011, and letting left go leaves 0b010. An
  // unmapped button has no bit, so the state is unchanged and nothing is sent.
  mouse_buttons(event.state == SDL_PRESSED ? mouse_held_ | bit : mouse_held_ & ~bit);
}

void SdlInput::mouse_buttons(std::uint8_t held) {
  if (machine_.mouse() == nullptr || held == mouse_held_) return;
  mouse_held_ = held;
  input_.send(MouseButtons{held});
}

void SdlInput::controller_added(int device_index) {
  // An added event carries a device index, not the instance id later events use, so it is
  // translated first; a controller already on a stick is not opened twice.
  if (!controllers_ || stick_of(SDL_JoystickGetDeviceInstanceID(device_index))) return;
  const auto free = std::ranges::find(sticks_, nullptr, &Controller::handle);
  if (free == sticks_.end()) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller != nullptr) *free = {controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))};
}

void SdlInput::controller_removed(SDL_JoystickID id) {
  const auto stick = stick_of(id);
  if (!stick) return;
  SDL_GameControllerClose(sticks_[*stick].handle);
  // Emptying the slot lets the next controller added take this stick.
  sticks_[*stick] = {};
  centre_stick(*stick);
}

std::optional<int> SdlInput::stick_of(SDL_JoystickID id) const {
  for (int stick = 0; stick < GamePort::kSticks; ++stick) {
    if (sticks_[stick].handle != nullptr && sticks_[stick].id == id) return stick;
  }
  return std::nullopt;
}

void SdlInput::controller_axis(const SDL_ControllerAxisEvent& event) {
  const auto stick = stick_of(event.which);
  if (!stick) return;
  // SDL's axis range is the game port's position range.
  if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) input_.send(AxisMove{*stick * GamePort::kAxes + kAxisX, event.value});
  // Axes are numbered through all sticks: the second stick's y axis is 1 * kAxes + 1.
  if (event.axis == SDL_CONTROLLER_AXIS_LEFTY) input_.send(AxisMove{*stick * GamePort::kAxes + kAxisY, event.value});
}

void SdlInput::controller_button(const SDL_ControllerButtonEvent& event) {
  const auto stick = stick_of(event.which);
  if (!stick) return;
  const bool held = event.state == SDL_PRESSED;
  if (event.button == SDL_CONTROLLER_BUTTON_A) input_.send(ButtonChange{*stick * GamePort::kButtons, held});
  if (event.button == SDL_CONTROLLER_BUTTON_B) input_.send(ButtonChange{*stick * GamePort::kButtons + 1, held});
}

// A controller pulled out leaves its stick centred and its buttons up.
void SdlInput::centre_stick(int stick) {
  for (const int axis : {kAxisX, kAxisY}) input_.send(AxisMove{stick * GamePort::kAxes + axis, GamePort::kCentre});
  for (int button = 0; button < GamePort::kButtons; ++button) {
    input_.send(ButtonChange{stick * GamePort::kButtons + button, false});
  }
}

}  // namespace trelk
