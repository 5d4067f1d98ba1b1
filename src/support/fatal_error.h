#pragma once
// The fatal-error unit: a one-line message on a cleared text screen, then the
// end of the program with the given code.
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace trelk {

class FatalErrors {
 public:
  static constexpr std::uint8_t kMessageAttribute = 0x0F;  // bright white on black

  explicit FatalErrors(Machine& machine) : machine_(machine) {}

  [[noreturn]] void FatalError(std::uint8_t code, std::string_view message);
  // Character i of the text (from 1) goes to column + i of row, straight into
  // the text screen's memory; the cursor does not move.
  void WriteTextAt(std::uint8_t column, std::uint8_t row, std::string_view text);

 private:
  Machine& machine_;
};

}  // namespace trelk
