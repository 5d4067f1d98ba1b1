#pragma once
#include <cstdint>
#include <string_view>

namespace trelk {

// The number after "CHEAT", read as the run time reads a signed 32-bit whole
// number: blanks first are skipped, then an optional sign, then decimal
// digits or "$" and hexadecimal digits. Unsigned "$" text is a bit pattern
// of up to 32 bits; with a sign it is a value. Empty, malformed or
// out-of-range text gives 0.
std::int32_t ScoreFromArgument(std::string_view text);

}  // namespace trelk
