/*
 * Writes a file into a temporary folder and checks that read_whole_file gives its bytes back, or
 * throws a Failure with the exact text expected.
 */
#include "system/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "system/failure.h"

namespace trelk {
namespace {

using testing::TempDir;

// Turns the exception into its message. "read" equals none of the expected messages, so a file
// wrongly accepted fails the comparison.
std::string refusal(const std::filesystem::path& path, std::size_t limit) {
  try {
    read_whole_file(path, limit, "any test file");
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.exit_code(), kExitFailed);
    return failure.message();
  }
  return "read";
}

// Read in pieces of 64 KiB: a file of more than one piece comes whole, and
// the limit holds to the byte.
TEST(InputFile, ReadsAWholeFileUpToItsLimitAndSaysWhyItCannot) {
  TempDir dir;
  // 131,075 bytes: two full pieces and three bytes more.
  std::vector<std::uint8_t> bytes((std::size_t{1} << 17) + 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  dir.write("file", bytes);
  EXPECT_EQ(read_whole_file(dir / "file"), bytes);
  EXPECT_EQ(read_whole_file(dir / "file", bytes.size(), "any test file"), bytes);
  const std::string path = (dir / "file").string();
  // A limit equal to the size was accepted above; one byte less is refused.
  EXPECT_EQ(refusal(dir / "file", bytes.size() - 1),
            path + ": larger than any test file (over " + std::to_string(bytes.size() - 1) + " bytes)");
  EXPECT_EQ(refusal(dir / "missing", 10), (dir / "missing").string() + ": cannot open: No such file or directory");
  // A folder can be opened, so its error comes only with the read.
  EXPECT_EQ(refusal(dir.path(), 10), dir.path().string() + ": cannot read: Is a directory");
}

}  // namespace
}  // namespace trelk
