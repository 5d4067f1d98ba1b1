// An output that replaces a file reaches the disk before it is moved over the
// old one, and the move reaches it with the folder: a crash at any moment
// leaves the old file or the new one, never an empty one. Watched with strace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// The fsync and rename calls of a tool run under strace, one a line, in order.
std::vector<std::string> flushes_and_moves(const TempDir& dir, const std::string& tool,
                                           const std::vector<std::string>& args) {
  std::vector<std::string> traced{"-o", (dir / "trace.log").string(), "-e",
                                  "trace=fsync,fdatasync,rename,renameat,renameat2", testing::build_binary(tool)};
  traced.insert(traced.end(), args.begin(), args.end());
  // The leak checker cannot run under ptrace; the sanitizer build's other checks still do.
  testing::ChildProcess child("strace", dir.path(), traced,
                              {"XDG_CONFIG_HOME=" + (dir / ".config").string(),
                               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  EXPECT_EQ(child.wait(), 0) << tool;
  std::vector<std::string> calls;
  std::ifstream log(dir / "trace.log");
  for (std::string line; std::getline(log, line);) {
    if (line.starts_with("fsync") || line.starts_with("fdatasync")) calls.push_back("flush");
    if (line.starts_with("rename")) calls.push_back("move");
  }
  return calls;
}

TEST(OutputFlush, AReplacedFileIsFlushedBeforeTheMoveAndTheFolderAfterIt) {
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string output;  // there before the run
  };
  const Case cases[] = {
      {"trelkbank", {"implode", "in.bin", "out.bin"}, "out.bin"},
      {"trelksetup", {"host", "volume=50"}, ".config/trelk/gameover.conf"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directories(dir / ".config/trelk");
    dir.write("in.bin", std::vector<std::uint8_t>(1000, 'a'));
    dir.write(c.output, {'#', '\n'});
    const std::vector<std::string> calls = flushes_and_moves(dir, c.tool, c.args);
    EXPECT_EQ(calls, (std::vector<std::string>{"flush", "move", "flush"})) << c.tool;
    EXPECT_NE(dir.read(c.output), (std::vector<std::uint8_t>{'#', '\n'})) << c.tool;
  }
}

}  // namespace
}  // namespace trelk
