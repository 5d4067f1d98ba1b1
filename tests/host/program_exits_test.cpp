#include "host/program_exits.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_options.h"

namespace trelk {
namespace {

// gameover --help and the web page say each exit code in the same words.
TEST(ProgramExits, TheHelpListsEachCodeWithItsMeaning) {
  const std::string help = host_help();
  for (const ProgramExit& exit : kProgramExits) {
    const std::string code = std::to_string(exit.code);
    const std::string line = "\n  " + code + std::string(5 - code.size(), ' ') + std::string(exit.meaning);
    EXPECT_NE(help.find(line), std::string::npos) << line;
    EXPECT_EQ(program_exit_meaning(exit.code), exit.meaning);
  }
  EXPECT_EQ(program_exit_meaning(130), std::nullopt) << "the host's, not the program's";
}

}  // namespace
}  // namespace trelk
