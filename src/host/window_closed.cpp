#include "host/window_closed.h"

#include "platform/program_exit.h"

namespace trelk {

void run_exit_steps_without_host(Machine& machine) {
  machine.set_host(nullptr);
  try {
    machine.run_time().halt(WindowClosed::kExitCode);
  } catch (const ProgramExit&) {
    // The run's code is the window's, whatever an exit step ended with.
  }
}

void end_cut_short(Machine& machine, Program& program) {
  run_exit_steps_without_host(machine);
  program.units().bank.BankClose();
}

}  // namespace trelk
