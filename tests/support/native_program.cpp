/*
 * Drives an emulated machine the way a small DOS program would, by port writes, hooked vectors and
 * software interrupts. Tick counting builds on the vector hook and acknowledges each interrupt
 * itself. Scripted keys go in at the keyboard controller, and the words they become are read back
 * through the BIOS.
 */
#include "support/native_program.h"

#include <stdexcept>

#include "host/key_script.h"

namespace trelk::testing {

RoutineHandle hook_vector(Machine& machine, std::uint8_t n, NativeRoutine routine) {
  RoutineHandle handle = machine.cpu().register_routine(std::move(routine));
  machine.dos().set_vector(n, handle.address());
  return handle;
}

RoutineHandle count_timer_ticks(Machine& machine, int& ticks) {
  // The handler holds references, so `machine` and `ticks` must outlive the hook.
  return hook_vector(machine, 0x08, [&machine, &ticks](Registers&) {
    ++ticks;
    end_of_interrupt(machine);
  });
}

void set_timer_rate(Machine& machine, std::uint16_t rate) {
  // A rate of 100 gives 11931 (2E9Bh), sent as 9Bh, then 2Eh; rates from 19 up keep the quotient
  // within 16 bits.
  const auto divisor = static_cast<std::uint16_t>(1'193'180 / rate);
  machine.out8(0x43, 0x36);
  machine.out8(0x40, static_cast<std::uint8_t>(divisor));
  machine.out8(0x40, static_cast<std::uint8_t>(divisor >> 8));
}

void end_of_interrupt(Machine& machine) { machine.out8(0x20, 0x20); }

std::uint8_t take_keyboard_byte(Machine& machine) {
  const std::uint8_t byte = machine.in8(0x60);
  const std::uint8_t control = machine.in8(0x61);
  // Bit 7 goes up and down again while the other bits keep their values: 03h is written as 83h,
  // then 03h.
  machine.out8(0x61, control | 0x80);
  machine.out8(0x61, control & 0x7F);
  return byte;
}

void feed_script(Machine& machine, std::string_view script) {
  const KeyScript parsed = parse_key_script(script);
  if (parsed.error) throw std::invalid_argument("bad test script: " + parsed.error->message);
  KeyboardCodes keyboard;
  for (const ScriptEvent& event : parsed.events) {
    const auto* change = std::get_if<KeyChange>(&event.event);
    if (change == nullptr) throw std::invalid_argument("a test script of keys only, please");
    if (change->down) {
      machine.keyboard().key_down(event.at, keyboard.codes(*change));
    } else {
      machine.keyboard().key_up(event.at, keyboard.codes(*change));
    }
  }
}

std::vector<std::uint16_t> drain_bios_keys(Machine& machine) {
  std::vector<std::uint16_t> words;
  for (;;) {
    Registers regs;
    regs.ax = 0x0100;
    machine.int86(0x16, regs);
    // Function 01h only looks, with the zero flag set for an empty buffer; function 00h would wait
    // for a key there.
    if (regs.zero) return words;
    regs.ax = 0x0000;
    machine.int86(0x16, regs);
    words.push_back(regs.ax);
  }
}

}  // namespace trelk::testing
