/*
 * Runs a step that should end the program, catches the ProgramExit it throws, and compares first
 * the exit code and then the text screen, reporting the first mismatch.
 */
#include "support/message_end.h"

#include <string>

#include "platform/program_exit.h"

namespace trelk::testing {

::testing::AssertionResult shows_message(Machine& machine, std::string_view message, int row) {
  // The BIOS's record of the mode and the VGA's own state are separate, so both must agree on text
  // mode.
  if (machine.bios_video().mode() != BiosVideo::kTextMode || !machine.vga().text_mode()) {
    return ::testing::AssertionFailure() << "not in text mode: the BIOS says mode " << int{machine.bios_video().mode()}
                                         << ", the VGA is in mode " << int{machine.vga().mode()};
  }
  const auto rows = machine.text_screen().rows();
  // A row past the last one reads as empty instead of being indexed out of range.
  const std::string shown = row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : std::string();
  if (shown != message) {
    return ::testing::AssertionFailure() << "row " << row << " reads \"" << shown << "\", not \"" << message << '"';
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ends_with_message(Machine& machine, const std::function<void()>& step, std::uint8_t code,
                                             std::string_view message, int row) {
  // Only ProgramExit is caught; another exception passes on to the caller.
  try {
    step();
  } catch (const ProgramExit& exit) {
    if (exit.code != code) {
      return ::testing::AssertionFailure() << "the program ended with " << int{exit.code} << ", not " << int{code};
    }
    return shows_message(machine, message, row);
  }
  return ::testing::AssertionFailure() << "the program did not end";
}

}  // namespace trelk::testing
