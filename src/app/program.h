#pragma once
// The program: owns every unit, starts them in their fixed order and runs the
// main sequence. `run` returns the exit code the program ended with.
#include <cstdint>

#include "app/config_unit.h"
#include "app/main_sequence.h"
#include "app/unit_stack.h"
#include "platform/machine.h"

namespace trelk {

class Program {
 public:
  explicit Program(Machine& machine);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::uint8_t run();

  ConfigUnit& config() { return config_; }
  UnitStack& units() { return units_; }
  MainSequence& main_sequence() { return main_sequence_; }

 private:
  void start_units();

  ConfigUnit config_;
  UnitStack units_;
  MainSequence main_sequence_;
};

}  // namespace trelk
