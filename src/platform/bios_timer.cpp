/*
 * Hooks INT 8 and INT 1Ch into the vector table before it starts channel 0; from then on int8
 * updates the tick count in BIOS data, runs whatever the INT 1Ch vector holds at that moment, and
 * acknowledges the PIC last.
 */
#include "platform/bios_timer.h"

#include "platform/bios_data.h"
#include "platform/machine.h"
#include "platform/pit.h"

namespace trelk {

namespace {
constexpr std::uint8_t kChannel0SquareWave = 0b0011'0110;  // channel 0, low then high byte, mode 3
}  // namespace

BiosTimer::BiosTimer(Machine& machine) : machine_(machine) {
  Cpu& cpu = machine_.cpu();
  int8_ = cpu.register_routine([this](Registers& r) { int8(r); });
  int1c_ = cpu.register_routine([](Registers&) {});
  cpu.set_vector(kTimerInterrupt, int8_.address());
  cpu.set_vector(kUserTickInterrupt, int1c_.address());
  // Start-up work takes no machine time: the program starts at time 0.
  PortBus& ports = machine_.ports();
  ports.out8(Pit::kControlPort, kChannel0SquareWave);
  ports.out8(Pit::kChannel0Port, 0);
  ports.out8(Pit::kChannel0Port, 0);
}

void BiosTimer::int8(Registers&) {
  Memory& memory = machine_.memory();
  std::uint32_t ticks = memory.read32(bios_data::kTickCount) + 1;
  // The count stays in 0..1,573,039: the tick that would make it 1,573,040 stores 0 and sets the
  // flag instead.
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    memory.write8(bios_data::kMidnightFlag, 1);
  }
  memory.write32(bios_data::kTickCount, ticks);
  Registers user;
  machine_.int86(kUserTickInterrupt, user);
  machine_.out8(Pic::kCommandPort, Pic::kNonSpecificEoi);
}

}  // namespace trelk
