#pragma once
// The processor as the program sees it: the interrupt flag, the vector table at
// 0000:0000 and native routines. A vector holds a far pointer; a native routine
// is a C++ callable named by a far pointer in a reserved segment, so saving a
// vector and putting it back restores exactly the routine that was there. A far
// pointer that names no routine behaves as a bare IRET.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/far_ptr.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace trelk {

using NativeRoutine = std::function<void(Registers&)>;

class Cpu;

// Keeps a native routine alive; the routine's address stops naming it when the
// handle is destroyed (a vector still holding it then acts as a bare IRET).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(Cpu& cpu, FarPtr address) : cpu_(&cpu), address_(address) {}
  ~RoutineHandle();
  RoutineHandle(const RoutineHandle&) = delete;
  RoutineHandle& operator=(const RoutineHandle&) = delete;
  RoutineHandle(RoutineHandle&& other) noexcept;
  RoutineHandle& operator=(RoutineHandle&& other) noexcept;
  FarPtr address() const { return address_; }

 private:
  Cpu* cpu_ = nullptr;
  FarPtr address_{};
};

class Cpu {
 public:
  static constexpr std::uint16_t kNativeSegment = 0xF000;

  explicit Cpu(Memory& memory) : memory_(memory) {}
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  bool interrupts_enabled() const { return interrupt_flag_; }
  void cli() { interrupt_flag_ = false; }
  void sti() { interrupt_flag_ = true; }

  [[nodiscard]] RoutineHandle register_routine(NativeRoutine routine);

  FarPtr vector(std::uint8_t n) const;
  void set_vector(std::uint8_t n, FarPtr target);

  // INT n: flags pushed, interrupts disabled, the vector's routine called; its
  // IRET restores the interrupt flag.
  void software_interrupt(std::uint8_t n, Registers& regs);
  // PUSHF + CALL FAR: the routine runs with the interrupt flag as it is, and
  // its IRET restores it.
  void call_as_interrupt(FarPtr target, Registers& regs);
  // A far call of a routine that returns with RETF (the mouse event routine).
  void call_far(FarPtr target, Registers& regs);

 private:
  friend class RoutineHandle;
  void run(FarPtr target, Registers& regs);
  void unregister(FarPtr address);

  Memory& memory_;
  bool interrupt_flag_ = true;
  std::vector<NativeRoutine> routines_;
};

}  // namespace trelk
