/*
 * Wraps two DOS calls so that a unit can keep a vector, which DOS returns in ES:BX, and set
 * another, which it takes in DS:DX.
 */
#include "support/dos_vectors.h"

#include "platform/interrupt_numbers.h"

namespace trelk {

FarPtr DosGetVector(Machine& machine, std::uint8_t n) {
  Registers regs;
  regs.set_ah(dos_function::kGetVector);
  regs.set_al(n);
  machine.int86(kDosInterrupt, regs);
  return {regs.es, regs.bx};
}

void DosSetVector(Machine& machine, std::uint8_t n, FarPtr target) {
  Registers regs;
  regs.set_ah(dos_function::kSetVector);
  regs.set_al(n);
  regs.ds = target.segment;
  regs.dx = target.offset;
  machine.int86(kDosInterrupt, regs);
}

}  // namespace trelk
