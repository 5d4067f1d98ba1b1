#include "platform/machine.h"

#include <algorithm>

namespace trelk {

namespace {
constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint8_t kDosInterrupt = 0x21;
}  // namespace

Machine::Machine(MachineConfig config)
    : cpu_(memory_),
      pic_(ports_),
      heap_(kHeapBase, config.heap_kb * 1024),
      text_screen_(memory_),
      bios_video_(memory_, text_screen_, [this] { service(); }),
      dos_(cpu_, text_screen_, config.directory, [this] { service(); }, std::move(config.standard_error)),
      run_time_(heap_, text_screen_, std::move(config.args)) {
  int10_ = cpu_.register_routine([this](Registers& r) { bios_video_.int10(r); });
  int21_ = cpu_.register_routine([this](Registers& r) { dos_.int21(r); });
  cpu_.set_vector(kVideoInterrupt, int10_.address());
  cpu_.set_vector(kDosInterrupt, int21_.address());
  bios_video_.set_mode(BiosVideo::kTextMode);
}

void Machine::service() {
  while (scheduler_.run_one_due(clock_.now())) {
  }
  while (cpu_.interrupts_enabled()) {
    const auto vector = pic_.acknowledge();
    if (!vector) break;
    Registers regs;
    cpu_.software_interrupt(*vector, regs);
  }
}

std::uint8_t Machine::in8(std::uint16_t port) {
  spend(kPortCost);
  service();
  return ports_.in8(port);
}

void Machine::out8(std::uint16_t port, std::uint8_t value) {
  spend(kPortCost);
  service();
  ports_.out8(port, value);
}

std::uint16_t Machine::in16(std::uint16_t port) {
  spend(kPortCost);
  service();
  return ports_.in16(port);
}

void Machine::out16(std::uint16_t port, std::uint16_t value) {
  spend(kPortCost);
  service();
  ports_.out16(port, value);
}

void Machine::sti() {
  cpu_.sti();
  service();
}

void Machine::int86(std::uint8_t n, Registers& regs) {
  service();
  cpu_.software_interrupt(n, regs);
}

void Machine::spend(Ticks cost) { clock_.spend(cost); }

void Machine::delay_ms(std::uint32_t ms) { idle_until(clock_.now() + ticks_from_ms(ms)); }

void Machine::advance_to(Ticks t) {
  if (t <= clock_.now()) return;
  clock_.jump_to(t);
  if (host_ != nullptr) host_->clock_jumped(t);
}

void Machine::idle_until(Ticks t) {
  for (;;) {
    service();
    if (clock_.now() >= t) return;
    advance_to(std::min(t, scheduler_.next_due()));
  }
}

void Machine::idle() {
  service();
  const Ticks next = scheduler_.next_due();
  advance_to(next == Scheduler::kNever ? clock_.now() + kIdleStep : next);
  service();
}

}  // namespace trelk
