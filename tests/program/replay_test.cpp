// A headless run's input recorded with --record-keys and played again with
// --keys: the same recording, the same saved files, the same exit code, and a
// word on standard error when the machine is not the one recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// A name typed with Shift, the mouse and a stick on the way, the table ended by Space.
constexpr const char* kScript =
    "6000 type ab\n"
    "6300 down LeftShift\n"
    "6350 tap C\n"
    "6400 up LeftShift\n"
    "6500 mouse 5 -3\n"
    "6510 mouse buttons left\n"
    "6520 mouse buttons none\n"
    "6600 stick 40 -100\n"
    "6700 button 2 down\n"
    "6750 button 2 up\n"
    "7000 tap Enter\n"
    "12000 tap Space\n";

Files files_in(const std::filesystem::path& dir) {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().lexically_relative(dir).string();
    if (name.starts_with(".") || name.ends_with(".keys") || name == "script.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

struct DemoRun {
  testing::ProcessResult result;
  Files files;  // the recording's and the saved ones
  std::string keys;
};

// A run in a fresh demo folder with `keys` as its key script.
DemoRun run_demo(const std::string& keys, std::vector<std::string> args) {
  TempDir dir;
  EXPECT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
  dir.write("script.txt", std::vector<std::uint8_t>(keys.begin(), keys.end()));
  args.insert(args.end(), {"--keys", "script.txt", "--record", "rec", "--record-keys", "run.keys", "-RUN"});
  DemoRun run{testing::run_gameover(dir.path(), args), files_in(dir.path()), {}};
  const auto recorded = dir.read("run.keys");
  run.keys.assign(recorded.begin(), recorded.end());
  return run;
}

TEST(Replay, ARecordedRunPlaysAgainByteForByte) {
  const DemoRun first = run_demo(kScript, {"--joystick"});
  ASSERT_EQ(first.result.exit_code, 10) << first.result.standard_error;
  EXPECT_TRUE(first.keys.starts_with("# gameover ")) << first.keys;
  EXPECT_NE(first.keys.find(", machine: --svga=tseng --sb=220,7 --memory=512 --speed=100 --joystick --mouse\n"),
            std::string::npos)
      << first.keys;
  ASSERT_TRUE(first.files.contains("rec/frames.tsv"));
  ASSERT_TRUE(first.files.contains("rec/dsp.u8"));

  const DemoRun again = run_demo(first.keys, {"--joystick"});
  EXPECT_EQ(again.result.exit_code, first.result.exit_code);
  EXPECT_EQ(again.result.standard_error, first.result.standard_error) << "no warning for the same machine";
  EXPECT_TRUE(again.files == first.files) << "the recording and the saved files";
  EXPECT_EQ(again.keys, first.keys) << "a replay's input is the recorded input";
}

TEST(Replay, AnotherMachineThanRecordedIsSaidAndTheReplayGoesOn) {
  const DemoRun first = run_demo("6000 type ab\n7000 tap Enter\n12000 tap Space\n", {});
  ASSERT_EQ(first.result.exit_code, 10) << first.result.standard_error;
  const DemoRun other = run_demo(first.keys, {"--memory=500"});
  EXPECT_NE(other.result.standard_error.find(
                "script.txt was recorded on a machine of --svga=tseng --sb=220,7 --memory=512 --speed=100 "
                "--no-joystick --mouse, this run's is --svga=tseng --sb=220,7 --memory=500 --speed=100 "
                "--no-joystick --mouse; the replay may differ, going on"),
            std::string::npos)
      << other.result.standard_error;
  EXPECT_EQ(other.result.exit_code, 10) << other.result.standard_error;
  EXPECT_TRUE(other.files.contains("rec/frames.tsv"));
}

}  // namespace
}  // namespace trelk
