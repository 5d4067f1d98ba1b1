#pragma once
// The BIOS timer. At start-up it programs PIT channel 0 to its slowest rate
// (count 0: 65,536, about 18.2 interrupts a second, mode 3). INT 8, behind
// IRQ 0, counts the ticks since midnight in the double word at 0040:006Ch
// (wrapping after a day, with the midnight flag at 0040:0070h), calls the
// user tick INT 1Ch and sends the end of interrupt.
#include <cstdint>

#include "platform/cpu.h"
#include "platform/interrupt_numbers.h"
#include "platform/registers.h"

namespace trelk {

class Machine;

class BiosTimer {
 public:
  static constexpr std::uint32_t kTicksPerDay = 0x18'00B0;

  // Installs INT 8 and a do-nothing INT 1Ch and starts channel 0.
  explicit BiosTimer(Machine& machine);
  BiosTimer(const BiosTimer&) = delete;
  BiosTimer& operator=(const BiosTimer&) = delete;

  void int8(Registers& regs);

 private:
  Machine& machine_;
  RoutineHandle int8_;
  RoutineHandle int1c_;
};

}  // namespace trelk
