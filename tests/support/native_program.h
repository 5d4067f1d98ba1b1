#pragma once
// The pieces of small native test programs: handlers hooked on interrupt
// vectors as a DOS program hooks them, and the port sequences the program uses
// for the timer, the interrupt controller and the keyboard.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace trelk::testing {

// Registers `routine` and sets vector `n` to it through DOS (INT 21h AH=25h).
[[nodiscard]] RoutineHandle hook_vector(Machine& machine, std::uint8_t n, NativeRoutine routine);

// A handler on INT 8 that counts the ticks in `ticks` and ends each interrupt.
[[nodiscard]] RoutineHandle count_timer_ticks(Machine& machine, int& ticks);

// Channel 0 at `rate` interrupts a second: 36h to 43h, divisor 1,193,180 div rate.
void set_timer_rate(Machine& machine, std::uint16_t rate);
// A non-specific end of interrupt to the 8259.
void end_of_interrupt(Machine& machine);
// Takes the byte in port 60h and acknowledges it through bit 7 of port 61h.
std::uint8_t take_keyboard_byte(Machine& machine);

// Feeds the keyboard controller from a key script; the script must be well formed.
void feed_script(Machine& machine, std::string_view script);
// Every word waiting in the BIOS keyboard buffer, taken through INT 16h.
std::vector<std::uint16_t> drain_bios_keys(Machine& machine);

inline constexpr Ticks seconds(std::int64_t n) { return n * kTicksPerSecond; }

}  // namespace trelk::testing
