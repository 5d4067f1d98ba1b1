#include "platform/machine.h"

#include <algorithm>

namespace trelk {

namespace {
constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint8_t kDosInterrupt = 0x21;
constexpr int kTimerIrq = 0;
constexpr int kKeyboardIrq = 1;
// As the BIOS leaves the 8259: IRQ 3, 4, 5 and 7 masked until a driver wants them.
constexpr std::uint8_t kBootIrqMask = 0b1011'1000;
}  // namespace

Machine::Machine(MachineConfig config)
    : cpu_(memory_),
      pic_(ports_),
      pit_(ports_, clock_, scheduler_, [this] { pic_.raise(kTimerIrq); }),
      keyboard_(ports_, clock_, scheduler_, [this] { pic_.raise(kKeyboardIrq); }),
      system_control_(ports_, {[this](bool gate, bool data) { pit_.set_speaker_control(gate, data); },
                               [this] { keyboard_.acknowledge(); }}),
      heap_(kHeapBase, config.heap_kb * 1024),
      text_screen_(memory_),
      bios_video_(memory_, text_screen_, [this] { service(); }),
      dos_(cpu_, text_screen_, config.directory, [this] { service(); }, std::move(config.standard_error)),
      run_time_(heap_, text_screen_, std::move(config.args)),
      bios_timer_(*this),
      bios_keyboard_(*this) {
  int10_ = cpu_.register_routine([this](Registers& r) { bios_video_.int10(r); });
  int21_ = cpu_.register_routine([this](Registers& r) { dos_.int21(r); });
  cpu_.set_vector(kVideoInterrupt, int10_.address());
  cpu_.set_vector(kDosInterrupt, int21_.address());
  bios_video_.set_mode(BiosVideo::kTextMode);
  ports_.out8(Pic::kMaskPort, kBootIrqMask);
}

void Machine::service() {
  for (;;) {
    // A handler spends time too: what fell due meanwhile runs before the next delivery.
    while (scheduler_.run_one_due(clock_.now())) {
    }
    if (!cpu_.interrupts_enabled()) return;
    const auto vector = pic_.acknowledge();
    if (!vector) return;
    Registers regs;
    cpu_.software_interrupt(*vector, regs);
  }
}

std::uint8_t Machine::in8(std::uint16_t port) {
  spend(kPortCost);
  service();
  return ports_.in8(port);
}

// A write may unmask a request or end an interrupt in service: what it lets
// through is taken at once, as the processor would after the instruction.
void Machine::out8(std::uint16_t port, std::uint8_t value) {
  spend(kPortCost);
  service();
  ports_.out8(port, value);
  service();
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
  service();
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
