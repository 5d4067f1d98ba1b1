#pragma once
// The run time's key reads, over the keyboard BIOS: key_pressed tells whether a
// key waits, read_key takes one as its character, and an extended key (character
// 0) as a 0 first and its scan code at the next read_key. The run time hooks
// INT 1Bh, which the BIOS calls on Ctrl-Break, and remembers the break; the
// next read_key then ends the program with exit code 255.
#include <cstdint>
#include <optional>

#include "platform/cpu.h"

namespace trelk {

class Machine;

class RunTimeKeyboard {
 public:
  static constexpr std::uint8_t kBreakExitCode = 255;

  // Hooks INT 1Bh, as the run time does when the program starts.
  explicit RunTimeKeyboard(Machine& machine);
  RunTimeKeyboard(const RunTimeKeyboard&) = delete;
  RunTimeKeyboard& operator=(const RunTimeKeyboard&) = delete;

  bool key_pressed();
  std::uint8_t read_key();

 private:
  Machine& machine_;
  RoutineHandle int1b_;
  bool break_seen_ = false;
  std::optional<std::uint8_t> pending_scan_;  // the second half of an extended key
};

}  // namespace trelk
