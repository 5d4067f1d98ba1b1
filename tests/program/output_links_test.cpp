// What the programs write never goes through a symbolic link: a link at an
// output's own name is refused with a message, and its target stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

TEST(OutputLinks, EveryProgramRefusesALinkAtItsOutputsName) {
  TempDir art;
  ASSERT_EQ(testing::run_binary("trelkdemo", art.path(), {"."}).exit_code, 0);
  struct Case {
    std::string binary;
    std::vector<std::string> args;
    std::string output;  // the link planted in the folder before the run
    int exit_code;
  };
  const std::string module = (art / "art" / "HISCORE.4MD").string();
  const Case cases[] = {
      {"trelkdemo", {"--force", "."}, "TRELK.CFG", 1},
      {"trelkdemo", {"--force", "."}, "art/GOVER.PCX", 1},
      {"trelkmod", {"unpack", module, "out.mod"}, "out.mod", 1},
      {"gameover", {"--headless", "--record", "rec", "-RUN"}, "rec/frames.tsv", 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::copy(art.path(), dir.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories((dir / c.output).parent_path());
    std::filesystem::remove(dir / c.output);
    dir.write("outside", {1, 2});
    std::filesystem::create_symlink(dir / "outside", dir / c.output);
    const auto result = testing::run_binary(c.binary, dir.path(), c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.binary << " " << c.output;
    EXPECT_NE(result.standard_error.find(c.output + ": is a symbolic link, not replaced"), std::string::npos)
        << c.binary << ": " << result.standard_error;
    EXPECT_EQ(dir.read("outside"), (std::vector<std::uint8_t>{1, 2})) << c.binary << " " << c.output;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / c.output)) << c.binary << " " << c.output;
  }
}

}  // namespace
}  // namespace trelk
