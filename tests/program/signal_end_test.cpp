// The program stopped by a signal from the terminal or the system, in the
// middle of a run paced to the wall clock: it ends as a closed window ends it,
// with the shell's code for the signal, its files as they were, the recording
// complete and nothing of its own left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

// Names in `dir` and below that a run of ours makes only while it works.
std::vector<std::string> scratch_in(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.ends_with(".$$$")) found.push_back(name);
  }
  return found;
}

TEST(SignalEnd, InterruptAndTerminateEndTheRunAsAClosedWindowDoes) {
  for (const auto& [signal, code] : {std::pair{SIGINT, 130}, {SIGTERM, 143}}) {
    TempDir dir;
    ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
    const auto cfg = dir.read("TRELK.CFG");
    const auto top = dir.read("TRELK.TOP");
    TempDir output;
    // The demo's score enters the table; its name entry waits for keys that never come.
    testing::ChildProcess run(testing::build_binary("gameover"), dir.path(),
                              {"--headless", "--realtime", "--record", "rec", "-RUN"},
                              {"XDG_CONFIG_HOME=" + (dir / ".config").string()}, {.standard_error = output / "stderr"});
    ASSERT_TRUE(testing::file_appears(dir / "rec" / "frame000003.png", 60s));
    run.signal(signal);
    const auto ended = run.wait_for(60s);
    const auto said = output.read("stderr");
    const std::string errors(said.begin(), said.end());
    EXPECT_EQ(ended, code) << "signal " << signal << ": " << errors;

    EXPECT_EQ(dir.read("TRELK.CFG"), cfg) << signal;
    EXPECT_EQ(dir.read("TRELK.TOP"), top) << signal;
    EXPECT_EQ(scratch_in(dir.path()), std::vector<std::string>{}) << signal;
    const auto frames = testing::recorded_frames(dir / "rec");
    ASSERT_GE(frames.size(), 3u) << signal;
    for (const auto& frame : frames) EXPECT_TRUE(dir.exists("rec/" + frame.file)) << frame.file;
    const auto wav = dir.read("rec/audio.wav");
    ASSERT_GT(wav.size(), 44u) << signal;
    EXPECT_EQ(testing::le32(wav, 4), wav.size() - 8) << signal << ": RIFF size";
    EXPECT_EQ(testing::le32(wav, 40), wav.size() - 44) << signal << ": data size";
    EXPECT_FALSE(dir.read("rec/dsp.u8").empty()) << signal << ": the music had started";
  }
}

}  // namespace
}  // namespace trelk
