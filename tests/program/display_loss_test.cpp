// The program in a window on an X server of the test's own, which is ended
// under it: the run must end as a closed window ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/child_process.h"
#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

TEST(DisplayLoss, EndsAsAClosedWindowDoesWithTheFilesUntouchedAndTheRecordingWhole) {
#ifndef TRELK_HAVE_SDL
  GTEST_SKIP() << "built without the window host";
#endif
  std::optional<testing::VirtualDisplay> display;
  try {
    display.emplace(testing::kDisplayLossTestDisplay);
  } catch (const std::runtime_error& e) {
    if (testing::VirtualDisplay::number_fixed()) FAIL() << "no virtual display to run a window on: " << e.what();
    GTEST_SKIP() << "no virtual display to run a window on: " << e.what();
  }
  TempDir dir;
  testing::write_picture_bank(dir);
  // A score that enters the table: the name entry then waits for keys that
  // never come, so the run is still on whenever the display goes.
  const auto cfg = testing::settings_bytes(5000);
  const auto top = testing::table_bytes(testing::sample_rows());
  dir.write("TRELK.CFG", cfg);
  dir.write("TRELK.TOP", top);
  TempDir output;
  testing::ChildProcess program(testing::build_binary("gameover"), dir.path(), {"--record", "rec", "-RUN"},
                                {"XDG_CONFIG_HOME=" + (dir / ".config").string(), "DISPLAY=" + display->name(),
                                 "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                 // The system's own libraries (D-Bus, the GL driver) keep
                                 // memory to the end of any windowed run.
                                 "ASAN_OPTIONS=detect_leaks=0"},
                                {.standard_error = output / "stderr"});
  ASSERT_TRUE(testing::file_appears(dir / "rec" / "frame000003.png", 60s));
  display->kill();
  testing::ProcessResult result;
  result.exit_code = program.wait_for(60s).value_or(-1);
  const auto said = output.read("stderr");
  result.standard_error.assign(said.begin(), said.end());

  EXPECT_EQ(result.exit_code, 255) << result.standard_error;
  EXPECT_NE(result.standard_error.find("gameover: the connection to the display was lost\n"), std::string::npos)
      << result.standard_error;
  EXPECT_EQ(result.standard_error.find('\r'), std::string::npos) << result.standard_error;
  EXPECT_EQ(dir.read("TRELK.CFG"), cfg);
  EXPECT_EQ(dir.read("TRELK.TOP"), top);

  const auto frames = testing::recorded_frames(dir / "rec");
  ASSERT_GE(frames.size(), 3u);
  const auto last = testing::read_png(dir / "rec" / frames.back().file);
  EXPECT_EQ(last.width, 320) << frames.back().file;
  EXPECT_FALSE(last.rgb.empty()) << frames.back().file;
  const auto wav = dir.read("rec/audio.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(testing::le32(wav, 4), wav.size() - 8) << "RIFF size";
  EXPECT_EQ(testing::le32(wav, 40), wav.size() - 44) << "data size";
  EXPECT_GT(wav.size(), 44u) << "sound up to the loss";
}

}  // namespace
}  // namespace trelk
