#pragma once
// The input unit: the game controls of the joystick and of the keys that the
// settings name, merged into InputState on every timer tick, and a snapshot
// of the keyboard unit's table. It installs the keyboard handler at start-up
// and restores the system's in its exit step.
#include <array>
#include <cstdint>

#include "base/settings_record.h"
#include "input/joystick_unit.h"
#include "input/keyboard_unit.h"
#include "platform/machine.h"

namespace trelk {

class InputUnit {
 public:
  static constexpr std::uint8_t kKeyboardControl = 0;
  static constexpr std::uint8_t kJoystickControl = 1;
  static constexpr std::size_t kKeyedControls = 6;  // left, right, up, down, button 1, button 2

  InputUnit(Machine& machine, KeyboardUnit& keyboard, JoystickUnit& joystick, const SettingsRecord& settings);
  InputUnit(const InputUnit&) = delete;
  InputUnit& operator=(const InputUnit&) = delete;

  // Start-up step: the keyboard handler in, InputExit registered, a first state.
  void InputInit();
  // Rebuilt from the joystick (in joystick mode) and from the keys the
  // snapshot of the previous call saw down, so a key shows one call late.
  void UpdateInputState();

  // The timer's start-up step reaches the joystick through these.
  bool DetectJoystick() { return joystick_.DetectJoystick(); }
  void CalibrateJoystick() { joystick_.CalibrateJoystick(); }
  void PollJoystick() { joystick_.PollJoystick(); }

  // The meanings of JoystickUnit::Control; each 0 or 1.
  std::array<std::uint8_t, 8> InputState{};
  std::array<std::uint8_t, 256> KeySnapshot{};

 private:
  void InputExit();

  KeyboardUnit& keyboard_;
  JoystickUnit& joystick_;
  const SettingsRecord& settings_;
  RunTime& run_time_;
  ExitStep saved_exit_;
};

}  // namespace trelk
