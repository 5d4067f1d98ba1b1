#pragma once
#include "platform/machine.h"

namespace trelk {

// Thrown by a windowed host when its window is closed. It unwinds the program
// from wherever it is and the run ends at once with kExitCode; nothing is
// saved on the way (the program's files are only ever replaced whole, so a
// run cut short leaves the old ones).
struct WindowClosed {
  static constexpr int kExitCode = 255;
};

// After a WindowClosed: the exit steps that the program's units registered
// still run, as at every other end, so that the machine is left as the
// program found it (the sound card halted, the vectors back). Nothing shows
// or hears them: the machine has no host from now on.
void run_exit_steps_without_host(Machine& machine);

}  // namespace trelk
