// One machine for every input of a fuzz run, its files in memory, so that an
// input costs neither a machine's start nor a system call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/memory_dos.h"

namespace trelk::fuzzing {

// One machine for many inputs; each input starts from its heap mark with no
// exit steps, no open files and no temporary file. Each input's units register their native
// routines anew, and a machine's table of them only grows (a freed address
// must go on naming nothing), so a fresh machine takes over long before the
// table could fill.
class SharedMachine {
 public:
  static constexpr int kInputsPerMachine = 256;

  explicit SharedMachine(std::uint32_t heap_kb) : heap_kb_(heap_kb) { start(); }

  // No devices the targets do not drive: a mouse driver and a sound card
  // would only spend each input's time on their events.
  static MachineConfig config(std::uint32_t heap_kb) {
    MachineConfig config{{}, {"C:\\GAMEOVER.EXE", "-RUN"}, heap_kb, {}};
    config.sound_card.reset();
    config.mouse = false;
    config.make_dos = MemoryDos::make;
    return config;
  }

  Machine& machine() { return *machine_; }
  // The machine's files: what an input puts there, the units read.
  MemoryDos& files() { return static_cast<MemoryDos&>(machine_->dos()); }

  void reset() {
    if (++inputs_ == kInputsPerMachine) {
      start();
      return;
    }
    Dos& dos = machine_->dos();
    for (std::uint16_t handle = Dos::kFirstFileHandle; handle < Dos::kFirstFileHandle + Dos::kMaxOpenFiles; ++handle) {
      dos.close(handle);
    }
    // An input that ended the program with a member open leaves the bank
    // reader's temporary file; gone with its input, it is not taken for a
    // leak of that input (nor freed by the next one's).
    dos.erase(scratch_name_);
    machine_->run_time().restart(heap_mark_);
  }

 private:
  void start() {
    machine_.emplace(config(heap_kb_));
    heap_mark_ = machine_->run_time().mark();
    scratch_name_ = Dos::scratch_name_of(machine_->run_time().param_str(0));
    inputs_ = 0;
  }

  std::uint32_t heap_kb_;
  std::optional<Machine> machine_;
  FarPtr heap_mark_;
  std::string scratch_name_;
  int inputs_ = 0;
};

// The first call sets the heap for the whole run.
inline SharedMachine& shared_machine(std::uint32_t heap_kb = 512) {
  static SharedMachine shared(heap_kb);
  return shared;
}

}  // namespace trelk::fuzzing
