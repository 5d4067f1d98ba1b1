/*
 * Checks how a program ends, what it says when it does, and how it reads its arguments and writes
 * text. Exit steps form a chain: each unit keeps the step it found and puts its own in front, so
 * halt runs the newest first, and each step hands on to the one before. The end arrives as a
 * ProgramExit exception, which a helper turns back into a code.
 */
#include "platform/run_time.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/program_exit.h"

namespace trelk {
namespace {

// A unit's exit step as the units register theirs: keep, replace, hand on.
struct Unit {
  RunTime& rt;
  std::vector<int>& log;
  int id;
  ExitStep saved;
  std::uint8_t halt_with = 0;

  void start() {
    saved = rt.exit_step();
    // The step holds a pointer to this unit, so the unit must neither move nor go away before the
    // steps have run.
    rt.set_exit_step([this] { exit(); });
  }
  void exit() {
    log.push_back(id);
    // Logged before this and handing on after it, a unit that halts appears in the log while the
    // older units do not.
    if (halt_with != 0) rt.halt(halt_with);
    if (saved) saved();
  }
};

std::uint8_t end_code(RunTime& rt, std::uint8_t code) {
  try {
    rt.halt(code);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  // Reached only if halt returns; no test expects this code, so that would fail the comparison.
  return 0xEE;
}

TEST(RunTime, ExitStepsRunInReverseOrderOfRegistration) {
  Machine machine{MachineConfig{}};
  std::vector<int> log;
  Unit a{machine.run_time(), log, 1, {}}, b{machine.run_time(), log, 2, {}}, c{machine.run_time(), log, 3, {}};
  a.start();
  b.start();
  c.start();
  EXPECT_EQ(end_code(machine.run_time(), 10), 10);
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
}

TEST(RunTime, HaltInsideAnExitStepEndsAtOnce) {
  Machine machine{MachineConfig{}};
  std::vector<int> log;
  Unit a{machine.run_time(), log, 1, {}}, b{machine.run_time(), log, 2, {}}, c{machine.run_time(), log, 3, {}};
  a.start();
  b.start();
  b.halt_with = 255;
  c.start();
  // The program asks for 0, but the second unit's halt replaces it with 255 and the first unit's
  // step is skipped.
  EXPECT_EQ(end_code(machine.run_time(), 0), 255);
  EXPECT_EQ(log, (std::vector<int>{3, 2}));
}

TEST(RunTime, OnlyTheHeapOverflowStopSpeaksOnStandardError) {
  for (const std::uint8_t code : {std::uint8_t{203}, std::uint8_t{255}, std::uint8_t{0}}) {
    std::string errors;
    MachineConfig config;
    config.standard_error = [&errors](std::string_view t) { errors += t; };
    Machine machine(std::move(config));
    EXPECT_EQ(end_code(machine.run_time(), code), code);
    EXPECT_EQ(errors, code == 203 ? "Runtime error 203.\n" : "") << int(code);
  }
}

TEST(RunTime, CommandLine) {
  MachineConfig config;
  config.args = {"C:\\GAMEOVER.EXE", "CHEAT", "900"};
  Machine machine(config);
  // The program's own name is parameter 0 and is not counted; an index past the last gives an
  // empty string.
  EXPECT_EQ(machine.run_time().param_count(), 2);
  EXPECT_EQ(machine.run_time().param_str(0), "C:\\GAMEOVER.EXE");
  EXPECT_EQ(machine.run_time().param_str(2), "900");
  EXPECT_EQ(machine.run_time().param_str(3), "");
}

TEST(RunTime, TextOutputUsesTheAttribute) {
  Machine machine{MachineConfig{}};
  machine.run_time().text_attr = 0x1E;
  machine.run_time().write_line("hi");
  EXPECT_EQ(machine.text_screen().char_at(1, 0), 'i');
  EXPECT_EQ(machine.text_screen().attribute_at(1, 0), 0x1E);
  EXPECT_EQ(machine.text_screen().cursor_row(), 1);
}

}  // namespace
}  // namespace trelk
