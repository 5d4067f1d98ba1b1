#pragma once
// The timer unit: the system timer sped up from 18.2 to 54 interrupts a
// second with its own INT 8 handler, which polls the joystick, rebuilds the
// game controls, counts the ticks the name entry reads and steps the sound
// effects; the system's handler is still called on every third tick. Its
// start-up step also finds out whether a joystick is attached.
#include <cstdint>

#include "base/settings_record.h"
#include "input/effect_ticks.h"
#include "input/input_unit.h"
#include "platform/interrupt_numbers.h"
#include "platform/machine.h"

namespace trelk {

class TimerUnit {
 public:
  static constexpr std::uint8_t kTimerVector = kTimerInterrupt;
  static constexpr std::uint16_t kTickRate = 54;  // divisor 22,095: 54.002 a second
  static constexpr std::uint32_t kPitInputHz = 1'193'180;
  static constexpr std::uint8_t kSquareWave = 0x36;     // channel 0, low then high byte, mode 3
  static constexpr std::uint8_t kRateGenerator = 0x34;  // channel 0, low then high byte, mode 2
  static constexpr std::uint32_t kCalibrationWaitMs = 100;
  static constexpr std::uint8_t kChainEvery = 3;

  // Writes ControlDevice of `settings` from the detection.
  TimerUnit(Machine& machine, InputUnit& input, SettingsRecord& settings, EffectTicks& effects);
  TimerUnit(const TimerUnit&) = delete;
  TimerUnit& operator=(const TimerUnit&) = delete;

  // Start-up step: TimerExit registered, INT 8 taken, 54 Hz, the joystick found
  // (ControlDevice 1) or not (0), and a found one calibrated after 100 ms.
  void TimerInit();
  void TimerHandler();
  // Channel 0 at `rate` a second, mode 3; rate at least 19.
  void SetTimerRate(std::uint16_t rate);
  // Channel 0 in mode 2 at divisor 65,535, about 18.2 a second.
  void ResetTimerRate();

  std::uint16_t TickCounter = 0;  // +1 a tick; the name entry reads and clears it
  std::uint8_t ChainCounter = 0;  // +1 every tick; the system's handler runs when divisible by 3
  std::uint8_t TimerBusy = 0;     // 1 while a tick's guarded steps run
  std::uint8_t JoystickPresent = 0;

 private:
  void TimerExit();
  void guarded_steps();
  void write_channel0(std::uint8_t control, std::uint16_t divisor);

  Machine& machine_;
  InputUnit& input_;
  SettingsRecord& settings_;
  EffectTicks& effects_;
  RoutineHandle handler_;
  FarPtr saved_vector_{};
  ExitStep saved_exit_;
};

}  // namespace trelk
