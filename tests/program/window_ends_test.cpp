// Ends of a run in a window on a virtual display of the test's own: a window
// destroyed by another client ends the run as a close does, and a run that
// ends with a message keeps it in the window until a key, unless a key script
// plays or the wait is turned off.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;
using testing::VirtualDisplay;

// A missing file reads as empty, so this can be called before the program has created its .stderr,
// both in polling loops and in failure messages.
std::string text_of(const TempDir& dir, const std::string& name) {
  if (!dir.exists(name)) return {};
  const auto bytes = dir.read(name);
  return {bytes.begin(), bytes.end()};
}

// Starts the program in the test's folder and then looks for its window for up to 60 s.
// XDG_CONFIG_HOME points into the same folder, so settings are taken from there and not from the
// user's home.
struct WindowRun {
  WindowRun(VirtualDisplay& display, const TempDir& dir, const std::vector<std::string>& args)
      : program(testing::build_binary("gameover"), dir.path(), args,
                {"XDG_CONFIG_HOME=" + (dir / ".config").string(), "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11",
                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                {.standard_error = dir / ".stderr"}),
        window(display.find_window("TRELK", 60s)) {}
  // Members are initialised in the order they are declared, so program must stay above window: the
  // other way round, the search would run before there is a process to open a window.
  testing::ChildProcess program;
  std::optional<unsigned long> window;
};

TEST(WindowEnds, ADestroyedWindowEndsAsAClosedOneAndAMessageStaysUntilAKey) {
#ifndef TRELK_HAVE_SDL
  GTEST_SKIP() << "built without the window host";
#endif
  std::string why_not;
  const auto display = testing::start_virtual_display(testing::kWindowEndsTestDisplay, why_not);
  // With a fixed display number a display that does not start is a failure, otherwise the test is
  // skipped. Both macros return from the test, so display is set from here on.
  if (!display && VirtualDisplay::number_fixed()) FAIL() << "no virtual display for the window test: " << why_not;
  if (!display) GTEST_SKIP() << "no virtual display for the window test: " << why_not;
  {
    SCOPED_TRACE("destroyed by another client during the name entry");
    TempDir dir;
    ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
    // The table as it was before the run, compared byte for byte afterwards: a name entry that is
    // cut off must not change it.
    const auto top = dir.read("TRELK.TOP");
    WindowRun run(*display, dir, {"--record", "rec", "-RUN"});
    ASSERT_TRUE(run.window) << text_of(dir, ".stderr");
    // The window is destroyed only once this frame is on disk, so that there is a recording under
    // way to be finished properly.
    ASSERT_TRUE(testing::file_appears(dir / "rec" / "frame000004.png", 60s)) << text_of(dir, ".stderr");
    // xdotool's windowclose destroys the window outright; the program gets no request to close
    // that it could answer.
    ASSERT_EQ(testing::xdotool(*display, {"windowclose", std::to_string(*run.window)}), 0);
    EXPECT_EQ(run.program.wait_for(60s), 255) << text_of(dir, ".stderr");
    const std::string errors = text_of(dir, ".stderr");
    EXPECT_NE(errors.find("gameover: the window was destroyed\n"), std::string::npos) << errors;
    // Xlib's default error handler prints "X Error" and exits, which is what a request to the
    // vanished window would lead to.
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    EXPECT_EQ(dir.read("TRELK.TOP"), top);
    const auto frames = testing::recorded_frames(dir / "rec");
    EXPECT_GE(frames.size(), 4u);
    const auto wav = dir.read("rec/audio.wav");
    ASSERT_GE(wav.size(), 44u);
    // The size of the data stands at offset 40 of the 44-byte header and must match what follows:
    // a file of 1044 bytes has to say 1000. A header left as it was at the start of the recording
    // would fail here.
    EXPECT_EQ(testing::le32(wav, 40), wav.size() - 44) << "data size";
    for (const auto& entry : fs::directory_iterator(dir.path() / "rec")) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
  {
    SCOPED_TRACE("a fatal error's screen until a key, and screenshots of it");
    TempDir dir;  // no bank
    fs::create_directories(dir / "shots");
    WindowRun run(*display, dir, {"--screenshots", "shots", "-RUN"});
    ASSERT_TRUE(run.window) << text_of(dir, ".stderr");
    // Polls the whole of .stderr every 20 ms for up to 60 s. Text from earlier in the run matches
    // too, so each text waited for has to be new; the two screenshots differ by their numbers.
    const auto said = [&](const std::string& text) {
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (std::chrono::steady_clock::now() < deadline) {
        if (text_of(dir, ".stderr").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
      }
      return false;
    };
    ASSERT_TRUE(said("Aborted: (255)")) << text_of(dir, ".stderr");
    // No value means that the program is still running after the 1.5 s.
    EXPECT_EQ(run.program.wait_for(1500ms), std::nullopt) << "the window keeps the message";
    // xdotool sends keys to whichever window has the focus when none is named, so the focus must
    // be here before the first key.
    ASSERT_EQ(testing::xdotool(*display, {"windowfocus", "--sync", std::to_string(*run.window)}), 0);
    // F12 is the host's key: the message stays.
    ASSERT_EQ(testing::xdotool(*display, {"key", "F12"}), 0);
    EXPECT_TRUE(said("gameover: screenshot shots/trelk0000.png\n")) << text_of(dir, ".stderr");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shots"), fs::directory_iterator{}), 1) << "no scratch file";
    // Without its folder the next screenshot must fail. The message is expected on a line of its
    // own and with number 0001, and the program has to survive the failure.
    fs::remove_all(dir / "shots");
    ASSERT_EQ(testing::xdotool(*display, {"key", "F12"}), 0);
    EXPECT_TRUE(said("\ngameover: no screenshot: shots/trelk0001.png: cannot create: No such file or directory\n"))
        << text_of(dir, ".stderr");
    EXPECT_EQ(run.program.wait_for(0ms), std::nullopt) << "still the message";
    ASSERT_EQ(testing::xdotool(*display, {"key", "space"}), 0);
    EXPECT_EQ(run.program.wait_for(30s), 255) << text_of(dir, ".stderr");
  }
  struct NoWait {
    const char* what;
    std::vector<std::string> args;
    const char* settings;
  };
  const NoWait no_waits[] = {
      {"--no-wait", {"--no-wait", "-RUN"}, nullptr},
      {"no-wait in the settings file", {"-RUN"}, "no-wait = on\n"},
      {"a key script", {"--keys", "keys.txt", "-RUN"}, nullptr},
  };
  for (const NoWait& c : no_waits) {
    SCOPED_TRACE(c.what);
    TempDir dir;  // no bank
    // The script is empty, so in the third case no key can come from it; the other two cases do
    // not name the file.
    dir.write("keys.txt", {});
    if (c.settings != nullptr) {
      const std::string line = c.settings;
      fs::create_directories(dir / ".config" / "trelk");
      dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(line.begin(), line.end()));
    }
    WindowRun run(*display, dir, c.args);
    // No key is sent, yet the run has to end by itself with the same 255. The window is not
    // checked, since the program may be gone before it is found.
    EXPECT_EQ(run.program.wait_for(30s), 255) << text_of(dir, ".stderr");
  }
}

}  // namespace
}  // namespace trelk
