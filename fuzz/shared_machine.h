// One machine for every input of a fuzz run, over a folder in the host's
// memory-backed file system (/dev/shm when there is one), so that an input
// costs neither a machine's start nor a disk's write.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace trelk::fuzzing {

// The folder of the run, removed when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / "trelk-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One machine for many inputs; each input starts from its heap mark with no
// exit steps and no open files. Each input's units register their native
// routines anew, and a machine's table of them only grows (a freed address
// must go on naming nothing), so a fresh machine takes over long before the
// table could fill.
class SharedMachine {
 public:
  static constexpr int kInputsPerMachine = 256;

  explicit SharedMachine(std::uint32_t heap_kb) : heap_kb_(heap_kb) { start(); }

  // No devices the targets do not drive: a mouse driver and a sound card
  // would only spend each input's time on their events.
  static MachineConfig config(const std::filesystem::path& folder, std::uint32_t heap_kb) {
    MachineConfig config{folder, {"C:\\GAMEOVER.EXE", "-RUN"}, heap_kb, {}};
    config.sound_card.reset();
    config.mouse = false;
    return config;
  }

  Machine& machine() { return *machine_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  void reset() {
    if (++inputs_ == kInputsPerMachine) {
      start();
      return;
    }
    Dos& dos = machine_->dos();
    for (std::uint16_t handle = Dos::kFirstFileHandle; handle < Dos::kFirstFileHandle + Dos::kMaxOpenFiles; ++handle) {
      dos.close(handle);
    }
    machine_->run_time().restart(heap_mark_);
  }

 private:
  void start() {
    machine_.emplace(config(folder_.path(), heap_kb_));
    heap_mark_ = machine_->run_time().mark();
    inputs_ = 0;
  }

  ScratchFolder folder_;
  std::uint32_t heap_kb_;
  std::optional<Machine> machine_;
  FarPtr heap_mark_;
  int inputs_ = 0;
};

// The first call sets the heap for the whole run.
inline SharedMachine& shared_machine(std::uint32_t heap_kb = 512) {
  static SharedMachine shared(heap_kb);
  return shared;
}

}  // namespace trelk::fuzzing
