// The joystick and input units: the measurement, the thresholds from the
// calibration, and the controls merged from the joystick and the named keys.
#include "input/input_unit.h"

#include <gtest/gtest.h>

#include <array>

#include "support/counting_game_port.h"

namespace trelk {
namespace {

using testing::CountingGamePort;

using State = std::array<std::uint8_t, 8>;

// A machine with the keyboard, joystick and input units wired together, and a counting game port
// unless the test asks for none. The machine is declared first because the members after it are
// built from it and must be destroyed before it.
struct InputRig {
  explicit InputRig(bool game_port = true) {
    if (game_port) port.emplace(machine);
    // The order is left, right, up, down, button 1, button 2, matching bytes 0 to 5 of the input
    // state.
    settings.ControlKeys = {0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38};  // cursor keys, Ctrl, Alt
  }
  Machine machine{MachineConfig{}};
  std::optional<CountingGamePort> port;
  SettingsRecord settings;
  KeyboardUnit keyboard{machine};
  JoystickUnit joystick{machine};
  InputUnit input{machine, keyboard, joystick, settings};
};

TEST(JoystickUnit, CentreOf100GivesThresholds50And150) {
  InputRig rig;
  // The port reads 100 on both axes until a test changes it, and that reading becomes the centre.
  rig.joystick.CalibrateJoystick();
  EXPECT_EQ(rig.joystick.LowX, 50);
  EXPECT_EQ(rig.joystick.HighX, 150);
  EXPECT_EQ(rig.joystick.LowY, 50);
  EXPECT_EQ(rig.joystick.HighY, 150);
  struct Case {
    std::uint16_t x, y;
    State directions;
  };
  // Both thresholds are inclusive: 50 is left and 51 is not, 150 is right and 149 is not. 15536 is
  // the count an axis gives when no game port answers, and it lies above the high threshold, so it
  // means down.
  const Case cases[] = {
      {50, 100, {1, 0, 0, 0}}, {51, 100, {0, 0, 0, 0}},  {149, 100, {0, 0, 0, 0}},  {150, 100, {0, 1, 0, 0}},
      {100, 50, {0, 0, 1, 0}}, {100, 150, {0, 0, 0, 1}}, {0, 15'536, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    rig.port->x = c.x;
    rig.port->y = c.y;
    rig.joystick.PollJoystick();
    EXPECT_EQ(rig.joystick.JoystickX, c.x);
    EXPECT_EQ(rig.joystick.JoystickState, c.directions) << c.x << "," << c.y;
  }
}

TEST(JoystickUnit, OddCentreDropsTheHalfsRemainder) {
  InputRig rig;
  rig.port->x = 101;
  rig.port->y = 7;
  rig.joystick.CalibrateJoystick();
  // Half of 101 is taken as 50 and then subtracted and added: 101 - 50 = 51 and 101 + 50 = 151.
  // For 7 the half is 3, giving 4 and 10.
  EXPECT_EQ(rig.joystick.LowX, 51);
  EXPECT_EQ(rig.joystick.HighX, 151);
  EXPECT_EQ(rig.joystick.LowY, 4);
  EXPECT_EQ(rig.joystick.HighY, 10);
}

TEST(JoystickUnit, ReadsWithInterruptsOffTakesTheButtonsFromTheFirstReadAndEndsWithThemOn) {
  for (const bool enabled : {true, false}) {
    InputRig rig;
    rig.port->buttons_held = 0b1010;  // A2 and B2, seen by the first read after the write only
    rig.port->buttons_in_first_read_only = true;
    if (enabled) {
      rig.machine.sti();
    } else {
      rig.machine.cli();
    }
    rig.joystick.ReadGamePort();
    EXPECT_EQ(rig.port->reads_with_interrupts, 0) << "called with interrupts " << (enabled ? "on" : "off");
    // Interrupts end up on even if the caller had them off, so a caller cannot keep its own cli()
    // in force across this call.
    EXPECT_TRUE(rig.machine.cpu().interrupts_enabled());
    // Bytes 4 to 7 are A1, A2, B1 and B2, so bits 1 and 3 of the held buttons land in bytes 5 and
    // 7.
    EXPECT_EQ(rig.joystick.JoystickState, (State{0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(rig.joystick.JoystickX, 100) << "the button read is not counted";
  }
}

TEST(JoystickUnit, NoGamePortReadsAsFullyRightAndDownWithNoButton) {
  InputRig rig(false);
  EXPECT_FALSE(rig.joystick.DetectJoystick());
  EXPECT_EQ(rig.joystick.JoystickX, 15'536);
  EXPECT_EQ(rig.joystick.JoystickY, 15'536);
  EXPECT_EQ(rig.joystick.JoystickState, State{});
}

TEST(InputUnit, KeysWorkInBothModesAndTheJoystickOnlyInJoystickMode) {
  struct Case {
    const char* what;
    std::uint8_t device;
    State joystick;
    std::uint8_t key;  // held, 0 for none
    State expected;
  };
  const Case cases[] = {
      {"keyboard mode ignores the joystick", 0, {1, 0, 0, 1, 1, 1, 1, 1}, 0, {}},
      {"keyboard mode: the key for left", 0, {}, 0x4B, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"keyboard mode: the key for button 2", 0, {}, 0x38, {0, 0, 0, 0, 0, 1, 0, 0}},
      {"a key not named", 0, {}, 0x1E, {}},
      {"joystick mode: all eight bytes", 1, {0, 1, 1, 0, 1, 0, 1, 1}, 0, {0, 1, 1, 0, 1, 0, 1, 1}},
      {"joystick mode: the key for button 1", 1, {}, 0x1D, {0, 0, 0, 0, 1, 0, 0, 0}},
      {"joystick mode: button and key together", 1, {0, 0, 0, 0, 1, 0, 0, 0}, 0x1D, {0, 0, 0, 0, 1, 0, 0, 0}},
      {"joystick mode: stick right, key for left", 1, {0, 1, 0, 0, 0, 0, 0, 0}, 0x4B, {1, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    InputRig rig;
    rig.settings.ControlDevice = c.device;
    // Set directly, without a poll: UpdateInputState merges the stored joystick state and does not
    // measure the stick itself.
    rig.joystick.JoystickState = c.joystick;
    if (c.key != 0) rig.keyboard.KeyStateTable[c.key] = 1;
    rig.input.UpdateInputState();
    // Joystick bytes show in the same call, while a key needs a second one.
    EXPECT_EQ(rig.input.InputState, c.device == 1 ? c.joystick : State{}) << c.what << ": keys show one call late";
    rig.input.UpdateInputState();
    EXPECT_EQ(rig.input.InputState, c.expected) << c.what;
  }
}

TEST(InputUnit, KeyReachesTheStateOneUpdateAfterTheTable) {
  InputRig rig;
  rig.keyboard.KeyStateTable[0x1D] = 1;
  rig.input.UpdateInputState();
  EXPECT_EQ(rig.input.InputState[4], 0);
  // The state is worked out from the previous snapshot, and the table is copied for the next
  // update. That is why the snapshot already holds the key while the state does not.
  EXPECT_EQ(rig.input.KeySnapshot[0x1D], 1);
  rig.keyboard.KeyStateTable[0x1D] = 0;
  rig.input.UpdateInputState();
  EXPECT_EQ(rig.input.InputState[4], 1) << "held for a single update";
  rig.input.UpdateInputState();
  EXPECT_EQ(rig.input.InputState[4], 0);
}

TEST(InputUnit, ControlKeyOf128OrMoreNeverActivates) {
  InputRig rig;
  // If bit 7 were masked off, 0x81, 0xC8, 0xFF, 0x9D and 0xB8 would become 0x01, 0x48, 0x7F, 0x1D
  // and 0x38, which are the keys held below.
  rig.settings.ControlKeys = {0x81, 0x80, 0xC8, 0xFF, 0x9D, 0xB8};  // the keys above, with bit 7 set
  for (const std::uint8_t scan : {0x01, 0x1D, 0x38, 0x48, 0x7F}) rig.keyboard.KeyStateTable[scan] = 1;
  rig.input.UpdateInputState();
  // Without the second update the state would be empty for any key, and the check would prove
  // nothing.
  rig.input.UpdateInputState();
  EXPECT_EQ(rig.input.InputState, State{});
}

}  // namespace
}  // namespace trelk
