/*
 * Runs FatalErrors on a Machine built in each test and reads the outcome back from its text
 * screen. One test ends the program with a message and checks the screen, the exit step and the
 * cursor; the other writes text across the right edge.
 */
#include "support/fatal_error.h"

#include <gtest/gtest.h>

#include "support/message_end.h"

namespace trelk {
namespace {

TEST(FatalError, ShowsOneLineOnAClearedTextScreen) {
  Machine machine{MachineConfig{}};
  // Starting in a graphics mode with a stray character makes the empty rows below prove the
  // clearing.
  machine.bios_video().set_mode(0x13);
  machine.text_screen().put_at(0, 20, 'x', 0x07);  // left over from before
  int exit_steps = 0;
  machine.run_time().set_exit_step([&] { ++exit_steps; });
  FatalErrors errors(machine);
  EXPECT_TRUE(testing::ends_with_message(
      machine, [&] { errors.FatalError(255, "File not found in bank: GOVER.PCX"); }, 255,
      "  Aborted: (255) File not found in bank: GOVER.PCX", 2));
  EXPECT_EQ(exit_steps, 1);
  const auto rows = machine.text_screen().rows();
  for (int r = 0; r < TextScreen::kRows; ++r) {
    if (r == 2) continue;
    EXPECT_EQ(rows[static_cast<std::size_t>(r)], "") << "row " << r;
  }
  EXPECT_EQ(machine.text_screen().attribute_at(2, 2), 0x0F);
  EXPECT_EQ(machine.text_screen().cursor_row(), 5);
  EXPECT_EQ(machine.text_screen().cursor_column(), 0);
}

TEST(FatalError, WriteTextAtRunsOnIntoTheNextRow) {
  Machine machine{MachineConfig{}};
  FatalErrors errors(machine);
  // The text starts one column right of the 77 given: a and b fill columns 78 and 79, c goes to
  // column 0 of row 1.
  errors.WriteTextAt(77, 0, "abcd");
  EXPECT_EQ(machine.text_screen().char_at(78, 0), 'a');
  EXPECT_EQ(machine.text_screen().char_at(79, 0), 'b');
  EXPECT_EQ(machine.text_screen().char_at(0, 1), 'c');
  EXPECT_EQ(machine.text_screen().cursor_row(), 0);
}

}  // namespace
}  // namespace trelk
