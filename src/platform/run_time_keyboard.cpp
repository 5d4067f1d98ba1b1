/*
 * Reads keys through the keyboard interrupt and keeps two things between calls: the scan code
 * still owed for an extended key, and whether a break was seen.
 */
#include "platform/run_time_keyboard.h"

#include "platform/interrupt_numbers.h"
#include "platform/machine.h"

namespace trelk {

RunTimeKeyboard::RunTimeKeyboard(Machine& machine) : machine_(machine) {
  Cpu& cpu = machine_.cpu();
  int1b_ = cpu.register_routine([this](Registers&) { break_seen_ = true; });
  cpu.set_vector(kBreakInterrupt, int1b_.address());
}

bool RunTimeKeyboard::key_pressed() {
  if (pending_scan_) return true;
  Registers regs;
  regs.set_ah(keyboard_function::kKeyWaiting);
  machine_.int86(kKeyboardServices, regs);
  return !regs.zero;
}

// The break is acted on here, at a key read, never inside the interrupt.
std::uint8_t RunTimeKeyboard::read_key() {
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  Registers regs;
  regs.set_ah(keyboard_function::kWaitForKey);
  machine_.int86(kKeyboardServices, regs);
  // Checked after the wait, so a break that arrives during it also ends the program.
  if (break_seen_) machine_.run_time().halt(kBreakExitCode);
  // With al 0 and ah 48h, this call returns 0 and the next returns 48h.
  if (regs.al() == 0) pending_scan_ = regs.ah();
  return regs.al();
}

}  // namespace trelk
