#pragma once
#include "app/program.h"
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

// The end of a run cut short (its window closed or destroyed, its display
// lost, a signal): the exit steps as above, and the bank member being read
// goes with its temporary file, as the end of its reading would have it.
void end_cut_short(Machine& machine, Program& program);

}  // namespace trelk
