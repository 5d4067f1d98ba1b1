/*
 * Merges the joystick's flags and the configured keys into one set of controls. InputInit hooks
 * the keyboard and puts InputExit ahead of the earlier exit step; each later UpdateInputState call
 * starts again from zero.
 */
#include "input/input_unit.h"

namespace trelk {

namespace {
constexpr std::uint8_t kNoKey = 128;  // ControlKeys from here up never read as pressed
}  // namespace

InputUnit::InputUnit(Machine& machine, KeyboardUnit& keyboard, JoystickUnit& joystick, const SettingsRecord& settings)
    : keyboard_(keyboard), joystick_(joystick), settings_(settings), run_time_(machine.run_time()) {}

void InputUnit::InputInit() {
  keyboard_.InstallKeyboardHandler();
  saved_exit_ = run_time_.exit_step();
  run_time_.set_exit_step([this] { InputExit(); });
  UpdateInputState();
}

void InputUnit::InputExit() {
  keyboard_.RestoreKeyboardHandler();
  if (saved_exit_) saved_exit_();
}

void InputUnit::UpdateInputState() {
  InputState.fill(0);
  if (settings_.ControlDevice == kJoystickControl) InputState = joystick_.JoystickState;
  for (std::size_t i = 0; i < kKeyedControls; ++i) {
    const std::uint8_t scan = settings_.ControlKeys[i];
    // The scan < kNoKey test comes before the lookup, so a setting of 128 or more leaves its
    // control to the joystick.
    if (InputState[i] == 0 && scan < kNoKey && KeySnapshot[scan] != 0) InputState[i] = 1;
  }
  KeySnapshot = keyboard_.KeyStateTable;
}

}  // namespace trelk
