#include "host/message_hold.h"

#include <algorithm>

#include "platform/bios_data.h"
#include "platform/interrupt_numbers.h"
#include "platform/mouse_driver.h"

namespace trelk {

namespace {

constexpr std::uint8_t kGamePortButtons = 0xF0;  // bits 4-7, 0 while a button is held

bool key_waiting(Machine& machine) {
  Registers regs;
  regs.set_ah(keyboard_function::kKeyWaiting);
  machine.int86(kKeyboardServices, regs);  // idles until the next event when there is none
  return !regs.zero;
}

bool mouse_button_held(Machine& machine) {
  if (machine.mouse() == nullptr) return false;
  Registers regs;
  regs.ax = mouse_function::kPositionAndButtons;
  machine.int86(kMouseInterrupt, regs);
  return regs.bx != 0;
}

bool game_port_button_held(Machine& machine) {
  return machine.game_port() != nullptr && (machine.in8(GamePort::kPort) & kGamePortButtons) != kGamePortButtons;
}

}  // namespace

bool ended_with_message(Machine& machine, int code, bool program_wrote_errors) {
  constexpr int kTableShown = 0;
  constexpr int kTableCutShort = 10;
  if (code == kTableShown || code == kTableCutShort) return false;
  if (program_wrote_errors) return true;
  if (machine.bios_video().mode() != BiosVideo::kTextMode) return false;
  const auto rows = machine.text_screen().rows();
  return std::ranges::any_of(rows, [](const std::string& row) { return !row.empty(); });
}

void hold_message(Machine& machine) {
  // What was typed before the message came is not an answer to it.
  machine.memory().write16(bios_data::kKeyboardHead, machine.memory().read16(bios_data::kKeyboardTail));
  while (!key_waiting(machine) && !mouse_button_held(machine) && !game_port_button_held(machine)) {
  }
}

}  // namespace trelk
