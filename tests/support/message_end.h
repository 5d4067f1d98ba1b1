#pragma once
// An end of the program with a message on the text screen, as the fatal
// errors, the loaders' memory errors and the emergency exit leave it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/machine.h"

namespace trelk::testing {

// Whether the machine shows its text screen (BIOS mode 3, the VGA in text
// mode) with row `row` reading `message`, trailing blanks aside.
::testing::AssertionResult shows_message(Machine& machine, std::string_view message, int row = 0);

// Whether `step` ends the program with `code` and leaves it so.
::testing::AssertionResult ends_with_message(Machine& machine, const std::function<void()>& step, std::uint8_t code,
                                             std::string_view message, int row = 0);

}  // namespace trelk::testing
