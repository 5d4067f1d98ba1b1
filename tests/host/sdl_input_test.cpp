// The window's input with SDL's dummy video and virtual game controllers: a
// controller connected at start fits the machine a game port, unless the
// options said otherwise, its A button is the game port's fire 1 and a second
// controller's buttons are stick B's; Alt+Enter is the host's alone.
#if defined(TRELK_HAVE_SDL)
#include "window/sdl_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/native_program.h"
#include "window/sdl_window.h"

namespace trelk {
namespace {

constexpr std::uint8_t kButtonA1Bit = 0x10;  // 0 while held

// SDL with the dummy video driver, and a virtual controller when asked for.
class DummySdl {
 public:
  explicit DummySdl(bool controller) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The dummy window never has the focus, without which SDL drops the controller's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    up_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) == 0;
    if (up_ && controller) joystick_ = add_controller();
  }
  ~DummySdl() {
    for (SDL_Joystick* joystick : opened_) SDL_JoystickClose(joystick);
    SDL_Quit();
  }
  DummySdl(const DummySdl&) = delete;
  DummySdl& operator=(const DummySdl&) = delete;

  bool up() const { return up_; }
  SDL_Joystick* joystick() const { return joystick_; }

  // One more virtual controller, opened to be driven by the test.
  SDL_Joystick* add_controller() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (joystick != nullptr) opened_.push_back(joystick);
    return joystick;
  }

 private:
  bool up_ = false;
  SDL_Joystick* joystick_ = nullptr;
  std::vector<SDL_Joystick*> opened_;
};

TEST(SdlInput, AControllerConnectedAtStartFitsAGamePortUnlessTheOptionsSay) {
  struct Case {
    const char* what;
    bool controller;
    std::optional<bool> option;
    bool game_port;
  };
  const Case cases[] = {
      {"a controller, no option", true, std::nullopt, true},
      {"a controller, --no-joystick", true, false, false},
      {"no controller, no option", false, std::nullopt, false},
      {"no controller, --joystick", false, true, true},
  };
  for (const Case& c : cases) {
    DummySdl sdl(c.controller);
    ASSERT_TRUE(sdl.up()) << SDL_GetError();
    ASSERT_EQ(sdl.joystick() != nullptr, c.controller) << SDL_GetError();
    MachineConfig config;
    config.joystick = c.option.value_or(false);
    Machine machine(config);
    SdlWindow window{HostOptions{}};
    MachineInput machine_input(machine);
    SdlInput input(machine, machine_input, window, c.option);
    EXPECT_EQ(machine.game_port() != nullptr, c.game_port) << c.what;
  }
}

TEST(SdlInput, TheControllersAButtonHoldsFireOne) {
  DummySdl sdl(true);
  ASSERT_TRUE(sdl.joystick()) << SDL_GetError();
  Machine machine{MachineConfig{}};
  SdlWindow window{HostOptions{}};
  MachineInput machine_input(machine);
  SdlInput input(machine, machine_input, window, std::nullopt);
  ASSERT_TRUE(machine.game_port());
  input.pump();  // the controller is opened as it is announced
  SDL_JoystickSetVirtualButton(sdl.joystick(), SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  input.pump();
  EXPECT_EQ(machine.in8(GamePort::kPort) & kButtonA1Bit, 0) << "held";
  SDL_JoystickSetVirtualButton(sdl.joystick(), SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickUpdate();
  input.pump();
  EXPECT_NE(machine.in8(GamePort::kPort) & kButtonA1Bit, 0) << "released";
}

// Two virtual controllers: the first drives stick A, the second stick B.
TEST(SdlInput, ASecondControllerHoldsStickBsButtons) {
  DummySdl sdl(true);
  ASSERT_TRUE(sdl.joystick()) << SDL_GetError();
  SDL_Joystick* second = sdl.add_controller();
  ASSERT_TRUE(second) << SDL_GetError();
  Machine machine{MachineConfig{}};
  SdlWindow window{HostOptions{}};
  MachineInput machine_input(machine);
  SdlInput input(machine, machine_input, window, std::nullopt);
  ASSERT_TRUE(machine.game_port());
  input.pump();
  struct Case {
    SDL_Joystick* controller;
    SDL_GameControllerButton button;
    std::uint8_t held_bits;  // of port 201h, 0 while held
  };
  const Case cases[] = {
      {sdl.joystick(), SDL_CONTROLLER_BUTTON_A, 0x10},
      {sdl.joystick(), SDL_CONTROLLER_BUTTON_B, 0x20},
      {second, SDL_CONTROLLER_BUTTON_A, 0x40},
      {second, SDL_CONTROLLER_BUTTON_B, 0x80},
  };
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualButton(c.controller, c.button, 1);
    SDL_JoystickUpdate();
    input.pump();
    EXPECT_EQ(machine.in8(GamePort::kPort) & 0xF0, 0xF0 & ~c.held_bits) << "held";
    SDL_JoystickSetVirtualButton(c.controller, c.button, 0);
    SDL_JoystickUpdate();
    input.pump();
    EXPECT_EQ(machine.in8(GamePort::kPort) & 0xF0, 0xF0) << "released";
  }
}

// A key as SDL reports it, or the window losing the focus.
struct HostEvent {
  int ms;
  SDL_Scancode scancode;  // SDL_SCANCODE_UNKNOWN: the focus goes
  bool down = true;
  Uint16 mod = KMOD_NONE;
};

// The bytes that reach the machine's keyboard, taken by an INT 9 of the test's own.
struct KeyRun {
  std::vector<std::uint8_t> bytes;
  int first_ms = -1;  // when the first one came
  bool fullscreen = false;
};

KeyRun run_keys(const std::vector<HostEvent>& events) {
  DummySdl sdl(false);
  Machine machine{MachineConfig{}};
  SdlWindow window{HostOptions{}};
  MachineInput machine_input(machine);
  SdlInput input(machine, machine_input, window, false);
  KeyRun run;
  const RoutineHandle int9 = testing::hook_vector(machine, 0x09, [&](Registers&) {
    if (run.bytes.empty()) run.first_ms = static_cast<int>(ms_from_ticks(machine.now()));
    run.bytes.push_back(machine.in8(0x60));
    const std::uint8_t control = machine.in8(0x61);
    machine.out8(0x61, control | 0x80);
    machine.out8(0x61, control);
    machine.out8(0x20, 0x20);
  });
  std::size_t next = 0;
  // The host looks for events every 5 ms here (every 20 ms or sooner in a run).
  for (int ms = 0; ms <= 500; ms += 5) {
    machine.idle_until(ticks_from_ms(ms));
    for (; next < events.size() && events[next].ms <= ms; ++next) {
      const HostEvent& e = events[next];
      SDL_Event event{};
      if (e.scancode == SDL_SCANCODE_UNKNOWN) {
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      } else {
        event.type = e.down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = e.down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = e.scancode;
        event.key.keysym.mod = e.mod;
      }
      SDL_PushEvent(&event);
    }
    run.fullscreen |= input.pump().toggle_fullscreen;
  }
  return run;
}

TEST(SdlInput, AltEnterNeverReachesTheMachineAndAltAloneDoesSoon) {
  constexpr SDL_Scancode kAlt = SDL_SCANCODE_LALT;
  constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN;
  struct Case {
    const char* what;
    std::vector<HostEvent> events;
    std::vector<std::uint8_t> bytes;
    bool fullscreen;
  };
  const Case cases[] = {
      {"Alt+Enter",
       {{0, kAlt}, {10, kEnter, true, KMOD_LALT}, {100, kEnter, false, KMOD_LALT}, {150, kAlt, false}},
       {},
       true},
      {"right Alt and the keypad's Enter",
       {{0, SDL_SCANCODE_RALT},
        {5, SDL_SCANCODE_KP_ENTER, true, KMOD_RALT},
        {50, SDL_SCANCODE_KP_ENTER, false, KMOD_RALT},
        {60, SDL_SCANCODE_RALT, false}},
       {},
       true},
      {"Alt held alone", {{0, kAlt}, {300, kAlt, false}}, {0x38, 0xB8}, false},
      {"Alt tapped", {{0, kAlt}, {5, kAlt, false}}, {0x38, 0xB8}, false},
      {"Alt+Q, Alt first",
       {{0, kAlt}, {5, SDL_SCANCODE_Q, true, KMOD_LALT}, {50, SDL_SCANCODE_Q, false, KMOD_LALT}, {100, kAlt, false}},
       {0x38, 0x10, 0x90, 0xB8},
       false},
      {"Enter long after Alt: Alt was Alt alone, Enter is still the host's",
       {{0, kAlt}, {200, kEnter, true, KMOD_LALT}, {250, kEnter, false, KMOD_LALT}, {300, kAlt, false}},
       {0x38, 0xB8},
       true},
      {"Alt, then the focus goes (Alt+Tab)", {{0, kAlt}, {5, SDL_SCANCODE_UNKNOWN}, {100, kAlt, false}}, {}, false},
  };
  for (const Case& c : cases) {
    const KeyRun run = run_keys(c.events);
    EXPECT_EQ(run.bytes, c.bytes) << c.what;
    EXPECT_EQ(run.fullscreen, c.fullscreen) << c.what;
  }
  const KeyRun alone = run_keys({{0, kAlt}, {300, kAlt, false}});
  const int hold_ms = static_cast<int>(ms_from_ticks(SdlInput::kAltHold));
  EXPECT_GE(alone.first_ms, hold_ms) << "held back";
  EXPECT_LE(alone.first_ms, hold_ms + 6) << "a tick at most later than at once";
}

}  // namespace
}  // namespace trelk
#endif
