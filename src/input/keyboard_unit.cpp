/*
 * Replaces the BIOS keyboard interrupt with a handler that records each key's state by scan code.
 * Installing clears the old state and saves the vector; from then on every interrupt updates the
 * table, acknowledges the byte and checks for the exit keys.
 */
#include "input/keyboard_unit.h"

#include <algorithm>

#include "platform/bios_data.h"
#include "support/dos_vectors.h"
#include "support/video_mode.h"

namespace trelk {

namespace {
constexpr std::uint8_t kHeldShiftFlags = 0b0000'1111;  // right Shift, left Shift, Ctrl, Alt
constexpr std::size_t kScanCodes = 128;
constexpr std::uint8_t kCountAfter255 = 128;
}  // namespace

KeyboardUnit::KeyboardUnit(Machine& machine)
    : machine_(machine), handler_(machine.cpu().register_routine([this](Registers&) { KeyboardHandler(); })) {}

void KeyboardUnit::InstallKeyboardHandler() {
  // Done while the earlier handler is still installed, so the BIOS buffer is drained before this
  // unit takes over the vector.
  ResetKeyboardState();
  saved_vector_ = DosGetVector(machine_, kKeyboardVector);
  DosSetVector(machine_, kKeyboardVector, handler_.address());
}

void KeyboardUnit::RestoreKeyboardHandler() { DosSetVector(machine_, kKeyboardVector, saved_vector_); }

void KeyboardUnit::ResetKeyboardState() {
  std::fill(KeyStateTable.begin(), KeyStateTable.begin() + kScanCodes, std::uint8_t{0});
  for (;;) {
    Registers regs;
    regs.set_ah(keyboard_function::kKeyWaiting);
    machine_.int86(kKeyboardServices, regs);
    // The zero flag means that the buffer is empty; the blocking read below therefore finds a word
    // waiting.
    if (regs.zero) break;
    regs = {};
    regs.set_ah(keyboard_function::kWaitForKey);
    machine_.int86(kKeyboardServices, regs);
  }
  Memory& memory = machine_.memory();
  memory.write8(bios_data::kKeyboardFlags, memory.read8(bios_data::kKeyboardFlags) & ~kHeldShiftFlags);
}

void KeyboardUnit::KeyboardHandler() {
  const std::uint8_t byte = machine_.in8(KeyboardController::kDataPort);
  // The prefix is not remembered: right Ctrl and Alt count as their left
  // twins, the grey cursor keys as the keypad's.
  if (byte != kExtendedPrefix && byte != kKeyboardError) take(byte);
  acknowledge();
  machine_.cli();
  machine_.out8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  // Tested after the end of interrupt, since emergency_exit does not return and the interrupt
  // controller would otherwise be left waiting.
  if (KeyStateTable[kAltScan] != 0 && KeyStateTable[kQScan] != 0) emergency_exit();
}

void KeyboardUnit::take(std::uint8_t byte) {
  LastScanCode = byte;
  // Make and break codes share an entry: 38h and B8h both select entry 38h.
  std::uint8_t& entry = KeyStateTable[byte & ~kBreakBit];
  if ((byte & kBreakBit) != 0) {
    entry = 0;
  } else {
    // A held key never reads as up again, however long it repeats.
    entry = entry == 255 ? kCountAfter255 : static_cast<std::uint8_t>(entry + 1);
  }
}

void KeyboardUnit::acknowledge() {
  const std::uint8_t control = machine_.in8(SystemControlPort::kPort);
  // Raising and then lowering the acknowledge bit tells the keyboard hardware that the byte was
  // taken; the port's other bits keep their values.
  machine_.out8(SystemControlPort::kPort, control | SystemControlPort::kKeyboardAcknowledge);
  machine_.out8(SystemControlPort::kPort, control & ~SystemControlPort::kKeyboardAcknowledge);
}

void KeyboardUnit::emergency_exit() {
  SetTextMode(machine_);
  RunTime& rt = machine_.run_time();
  rt.text_attr = kMessageAttribute;
  rt.write_line(kEmergencyMessage);
  rt.halt(kEmergencyExitCode);
}

}  // namespace trelk
