// The window's input with SDL's dummy video and a virtual game controller: a
// controller connected at start fits the machine a game port, unless the
// options said otherwise, and its A button is the game port's fire 1.
#if defined(TRELK_HAVE_SDL)
#include "host/sdl_input.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/sdl_window.h"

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
    if (!up_ || !controller) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  ~DummySdl() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    SDL_Quit();
  }
  DummySdl(const DummySdl&) = delete;
  DummySdl& operator=(const DummySdl&) = delete;

  bool up() const { return up_; }
  SDL_Joystick* joystick() const { return joystick_; }

 private:
  bool up_ = false;
  SDL_Joystick* joystick_ = nullptr;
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
    SdlInput input(machine, window, c.option);
    EXPECT_EQ(machine.game_port() != nullptr, c.game_port) << c.what;
  }
}

TEST(SdlInput, TheControllersAButtonHoldsFireOne) {
  DummySdl sdl(true);
  ASSERT_TRUE(sdl.joystick()) << SDL_GetError();
  Machine machine{MachineConfig{}};
  SdlWindow window{HostOptions{}};
  SdlInput input(machine, window, std::nullopt);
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

}  // namespace
}  // namespace trelk
#endif
