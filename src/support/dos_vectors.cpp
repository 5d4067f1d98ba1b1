#include "support/dos_vectors.h"

namespace trelk {

namespace {
constexpr std::uint8_t kDosInterrupt = 0x21;
constexpr std::uint8_t kGetVector = 0x35;
constexpr std::uint8_t kSetVector = 0x25;
}  // namespace

FarPtr DosGetVector(Machine& machine, std::uint8_t n) {
  Registers regs;
  regs.set_ah(kGetVector);
  regs.set_al(n);
  machine.int86(kDosInterrupt, regs);
  return {regs.es, regs.bx};
}

void DosSetVector(Machine& machine, std::uint8_t n, FarPtr target) {
  Registers regs;
  regs.set_ah(kSetVector);
  regs.set_al(n);
  regs.ds = target.segment;
  regs.dx = target.offset;
  machine.int86(kDosInterrupt, regs);
}

}  // namespace trelk
