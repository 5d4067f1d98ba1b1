// The program in a window with its sound through a PulseAudio server of the
// test's own that stalls: in the middle of the run, and before it starts. The
// run never waits for the server: it goes on silent, says so in a line, and
// ends as usual; its first picture comes without waiting for the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/pulse_server.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

std::string text_of(const TempDir& dir, const std::string& name) {
  if (!dir.exists(name)) return {};
  const auto bytes = dir.read(name);
  return {bytes.begin(), bytes.end()};
}

struct SoundRun {
  SoundRun(const testing::VirtualDisplay& display, const testing::PulseServer& server, const TempDir& dir)
      : program(testing::build_binary("gameover"), dir.path(), {"--record", "rec", "CHEAT", "0", "-RUN"},
                environment(display, server, dir), {.standard_error = dir / ".stderr"}) {}
  static std::vector<std::string> environment(const testing::VirtualDisplay& display,
                                              const testing::PulseServer& server, const TempDir& dir) {
    std::vector<std::string> settings{"XDG_CONFIG_HOME=" + (dir / ".config").string(), "DISPLAY=" + display.name(),
                                      "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& s : server.environment()) settings.push_back(s);
    return settings;
  }
  testing::ChildProcess program;
};

TEST(SoundServer, AStalledServerNeverHoldsTheRun) {
#ifndef TRELK_HAVE_SDL
  GTEST_SKIP() << "built without the window host";
#endif
  std::optional<testing::VirtualDisplay> display;
  std::optional<testing::PulseServer> server;
  try {
    display.emplace(testing::kSoundServerTestDisplay);
    server.emplace();
  } catch (const std::runtime_error& e) {
    if (!display && testing::VirtualDisplay::number_fixed()) FAIL() << "no virtual display for the test: " << e.what();
    GTEST_SKIP() << "no virtual display or sound server for the test: " << e.what();
  }
  {
    SCOPED_TRACE("the server stalls while the music plays");
    TempDir dir;
    ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
    SoundRun run(*display, *server, dir);
    ASSERT_TRUE(testing::file_appears(dir / "rec" / "frame000003.png", 60s)) << text_of(dir, ".stderr");
    server->stall();
    EXPECT_EQ(run.program.wait_for(60s), 0) << text_of(dir, ".stderr");
    EXPECT_NE(text_of(dir, ".stderr").find("gameover: the sound device stopped taking sound; the run goes on silent\n"),
              std::string::npos)
        << text_of(dir, ".stderr");
    server->resume();
  }
  {
    SCOPED_TRACE("the server stalled before the run");
    TempDir dir;
    ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
    server->stall();
    SoundRun run(*display, *server, dir);
    // Opening a device on a stalled server takes half a minute.
    EXPECT_TRUE(testing::file_appears(dir / "rec" / "frame000002.png", 10s))
        << "the first picture waited for the server";
    EXPECT_EQ(run.program.wait_for(60s), 0) << text_of(dir, ".stderr");
    EXPECT_NE(text_of(dir, ".stderr").find("gameover: the sound server never answered; the run was silent\n"),
              std::string::npos)
        << text_of(dir, ".stderr");
  }
}

}  // namespace
}  // namespace trelk
