/*
 * Keeps native routines in a table whose index is the offset half of a far pointer in
 * kNativeSegment. Interrupts look up their vector in emulated memory and pass the pointer to run,
 * which far calls enter directly. Handles own the table slots and empty them when destroyed, so
 * the Cpu must outlive its handles.
 */
#include "platform/cpu.h"

#include <stdexcept>
#include <utility>

namespace trelk {

namespace {

// Plays the part of IRET: puts the flag back on scope exit, even if the routine changed it or
// threw.
class FlagRestorer {
 public:
  FlagRestorer(bool& flag) : flag_(flag), saved_(flag) {}
  ~FlagRestorer() { flag_ = saved_; }
  FlagRestorer(const FlagRestorer&) = delete;
  FlagRestorer& operator=(const FlagRestorer&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

RoutineHandle::~RoutineHandle() {
  if (cpu_ != nullptr) cpu_->unregister(address_);
}

// The source loses its Cpu pointer, so its destructor will not unregister the routine that now
// belongs to this handle.
RoutineHandle::RoutineHandle(RoutineHandle&& other) noexcept
    : cpu_(std::exchange(other.cpu_, nullptr)), address_(other.address_) {}

RoutineHandle& RoutineHandle::operator=(RoutineHandle&& other) noexcept {
  if (this != &other) {
    if (cpu_ != nullptr) cpu_->unregister(address_);
    cpu_ = std::exchange(other.cpu_, nullptr);
    address_ = other.address_;
  }
  return *this;
}

RoutineHandle Cpu::register_routine(NativeRoutine routine) {
  // An offset has 16 bits, so the table can name 65,536 routines at most. Slots are not reused, so
  // released ones count too.
  if (routines_.size() >= 0x10000) throw std::length_error("too many native routines");
  const FarPtr address{kNativeSegment, static_cast<std::uint16_t>(routines_.size())};
  routines_.push_back(std::move(routine));
  return RoutineHandle(*this, address);
}

void Cpu::unregister(FarPtr address) {
  if (address.segment == kNativeSegment && address.offset < routines_.size()) {
    // The slot is emptied, not erased: erasing would shift later routines away from the offsets
    // that vectors hold.
    routines_[address.offset] = nullptr;
  }
}

FarPtr Cpu::vector(std::uint8_t n) const {
  // Each entry takes four bytes, offset word first and segment word after it: vector 1Ch lies at
  // 0000:0070h.
  const FarPtr entry{0, static_cast<std::uint16_t>(n * 4)};
  return {memory_.read16(entry.plus(2)), memory_.read16(entry)};
}

void Cpu::set_vector(std::uint8_t n, FarPtr target) {
  const FarPtr entry{0, static_cast<std::uint16_t>(n * 4)};
  memory_.write16(entry, target.offset);
  memory_.write16(entry.plus(2), target.segment);
}

void Cpu::run(FarPtr target, Registers& regs) {
  if (target.segment != kNativeSegment || target.offset >= routines_.size()) return;
  // A copy, so that a routine may register others (and grow the table) while it runs.
  const NativeRoutine routine = routines_[target.offset];
  if (routine) routine(regs);
}

void Cpu::software_interrupt(std::uint8_t n, Registers& regs) {
  const FlagRestorer iret(interrupt_flag_);
  interrupt_flag_ = false;
  run(vector(n), regs);
}

void Cpu::call_as_interrupt(FarPtr target, Registers& regs) {
  const FlagRestorer iret(interrupt_flag_);
  run(target, regs);
}

void Cpu::call_far(FarPtr target, Registers& regs) { run(target, regs); }

}  // namespace trelk
