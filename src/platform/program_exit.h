#pragma once
#include <cstdint>

namespace trelk {

// Thrown when the program ends, after its exit steps ran; it unwinds every
// frame (interrupt handlers included) up to whoever started the program.
struct ProgramExit {
  std::uint8_t code;
};

}  // namespace trelk
