#include "app/program.h"

#include "platform/program_exit.h"

namespace trelk {

Program::Program(Machine& machine)
    : fatal_errors_(machine),
      paragraph_memory_(machine.run_time(), machine.memory()),
      config_(machine.dos()),
      bank_(machine, fatal_errors_),
      video_(machine, config_.settings),
      main_sequence_(machine, config_, video_) {}

void Program::start_units() {
  config_.LoadSettings();
  bank_.BankInit();
  video_.VideoInit();
}

std::uint8_t Program::run() {
  try {
    start_units();
    main_sequence_.GameOverFlow();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace trelk
