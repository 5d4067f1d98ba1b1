/*
 * Loads the set-mode function into AH and the mode number into AL, then raises the video interrupt
 * on the machine.
 */
#include "support/video_mode.h"

#include "platform/interrupt_numbers.h"

namespace trelk {

void SetVideoMode(Machine& machine, std::uint8_t mode) {
  Registers regs;
  regs.set_ah(video_function::kSetMode);
  regs.set_al(mode);
  machine.int86(kVideoInterrupt, regs);
}

void SetTextMode(Machine& machine) { SetVideoMode(machine, BiosVideo::kTextMode); }

}  // namespace trelk
