/*
 * Runs the periodic work from the timer interrupt. TimerInit hooks the vector, raises the rate and
 * looks for a joystick; each tick then refreshes the controls, steps the effects and ends through
 * the system's handler or its own end of interrupt. TimerExit undoes the hook and the rate.
 */
#include "input/timer_unit.h"

#include "support/dos_vectors.h"

namespace trelk {

namespace {
constexpr std::uint16_t kSlowestDivisor = 0xFFFF;
}  // namespace

TimerUnit::TimerUnit(Machine& machine, InputUnit& input, SettingsRecord& settings, EffectTicks& effects)
    : machine_(machine),
      input_(input),
      settings_(settings),
      effects_(effects),
      handler_(machine.cpu().register_routine([this](Registers&) { TimerHandler(); })) {}

void TimerUnit::TimerInit() {
  RunTime& rt = machine_.run_time();
  saved_exit_ = rt.exit_step();
  rt.set_exit_step([this] { TimerExit(); });
  // The old vector must be saved before interrupts can reach TimerHandler, which calls it.
  saved_vector_ = DosGetVector(machine_, kTimerVector);
  DosSetVector(machine_, kTimerVector, handler_.address());
  SetTimerRate(kTickRate);
  if (!input_.DetectJoystick()) {
    JoystickPresent = 0;
    settings_.ControlDevice = InputUnit::kKeyboardControl;
    return;
  }
  JoystickPresent = 1;
  settings_.ControlDevice = InputUnit::kJoystickControl;
  machine_.delay_ms(kCalibrationWaitMs);
  input_.CalibrateJoystick();
}

void TimerUnit::TimerHandler() {
  ++ChainCounter;
  // The poll leaves interrupts enabled; the 8259 still holds everything back
  // until this tick's end of interrupt.
  if (JoystickPresent == 1) input_.PollJoystick();
  input_.UpdateInputState();
  // A tick that finds the flag set skips the effects and TickCounter, but still updates the
  // controls and finishes the interrupt.
  if (TimerBusy != 1) guarded_steps();
  if (ChainCounter % kChainEvery == 0) {
    // The system's handler sends the end of interrupt itself.
    Registers regs;
    machine_.cpu().call_as_interrupt(saved_vector_, regs);
  } else {
    machine_.out8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  }
}

void TimerUnit::guarded_steps() {
  TimerBusy = 1;
  ++TickCounter;
  effects_.EffectToneTick();
  effects_.EffectSequenceTick();
  TimerBusy = 0;
}

void TimerUnit::TimerExit() {
  DosSetVector(machine_, kTimerVector, saved_vector_);
  ResetTimerRate();
  if (saved_exit_) saved_exit_();
}

void TimerUnit::SetTimerRate(std::uint16_t rate) {
  // 1,193,180 / 54 gives 22,095. At a rate of 18 the quotient is 66,287, too large for the 16-bit
  // divisor.
  write_channel0(kSquareWave, static_cast<std::uint16_t>(kPitInputHz / rate));
}

void TimerUnit::ResetTimerRate() { write_channel0(kRateGenerator, kSlowestDivisor); }

void TimerUnit::write_channel0(std::uint8_t control, std::uint16_t divisor) {
  machine_.out8(Pit::kControlPort, control);
  // The control byte announces low byte first: 22,095 is 564Fh, so 4Fh goes out before 56h.
  machine_.out8(Pit::kChannel0Port, static_cast<std::uint8_t>(divisor));
  machine_.out8(Pit::kChannel0Port, static_cast<std::uint8_t>(divisor >> 8));
}

}  // namespace trelk
