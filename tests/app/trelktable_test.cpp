// The trelktable tool on folders whose table cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

TEST(Trelktable, ShowSaysWhyATableCannotBeRead) {
  testing::TempDir dir;
  EXPECT_EQ(testing::run_binary("trelktable", dir.path(), {"show"}).exit_code, 1);
  std::filesystem::create_directory(dir / "TRELK.TOP");
  const testing::ProcessResult result = testing::run_binary("trelktable", dir.path(), {"show"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.standard_error.find("TRELK.TOP: not a plain file"), std::string::npos) << result.standard_error;
}

}  // namespace
}  // namespace trelk
