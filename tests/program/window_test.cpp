// The program in its SDL2 window on a virtual display of the test's own, with
// the dummy audio driver, against a headless recording of the same demo
// folder: a name typed into the window reaches the table and the window shows
// the table as recorded; a key script types into a second window, which is
// closed during the entry, and the run ends with 255 and saves nothing; a
// run in the window recorded with --record-keys replays headless exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

using namespace std::chrono_literals;
using testing::RgbPicture;
using testing::TempDir;
using testing::VirtualDisplay;
using testing::WindowPicture;

// The demo's prompt shows about 4 s in; the letters come one by one after it.
constexpr const char* kScript = "6000 type p\n6300 type a\n6600 type t\n7600 tap Enter\n";
constexpr const char* kFirstTwo = "6000 type p\n6300 type a\n";
constexpr std::int64_t kBeforeP = 6000;
constexpr std::int64_t kBeforeT = 6600;

// With nearest scaling the middle of the window's area of a recorded pixel
// shows that pixel; its colour may differ in the last bits.
bool shows(const WindowPicture& window, const RgbPicture& recorded) {
  if (window.rgb.empty()) return false;
  std::size_t differ = 0;
  for (int y = 0; y < recorded.height; ++y) {
    for (int x = 0; x < recorded.width; ++x) {
      const int wx = (2 * x + 1) * window.width / (2 * recorded.width);
      const int wy = (2 * y + 1) * window.height / (2 * recorded.height);
      const std::uint8_t* got = &window.rgb[(static_cast<std::size_t>(wy) * window.width + wx) * 3];
      const std::uint8_t* want = recorded.at(x, y);
      differ += std::abs(got[0] - want[0]) > 8 || std::abs(got[1] - want[1]) > 8 || std::abs(got[2] - want[2]) > 8;
    }
  }
  return differ < 16;
}

bool wait_until_shown(VirtualDisplay& display, unsigned long window, const RgbPicture& recorded) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < until) {
    if (shows(display.picture(window), recorded)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// The picture that stays longest: the table's five seconds.
RgbPicture shown_longest(const std::filesystem::path& rec) {
  const auto frames = testing::recorded_frames(rec);
  std::size_t longest = 0;
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    if (frames[i + 1].ms - frames[i].ms > frames[longest + 1].ms - frames[longest].ms) longest = i;
  }
  return frames.size() < 2 ? RgbPicture{} : testing::read_png(rec / frames[longest].file);
}

struct Reference {
  RgbPicture prompt;     // while the entry waits for the first key
  RgbPicture first_two;  // "PA" under the prompt
  RgbPicture table;
  std::vector<std::uint8_t> saved_table;
};

std::string errors(const TempDir& dir) {
  if (!dir.exists(".stderr")) return {};
  const auto bytes = dir.read(".stderr");
  return {bytes.begin(), bytes.end()};
}

void make_demo(const TempDir& dir) { ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0); }

void write_script(const TempDir& dir, const std::string& script) {
  dir.write("keys.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
}

Reference record_headless() {
  TempDir demo;
  make_demo(demo);
  write_script(demo, kScript);
  const auto result = testing::run_gameover(demo.path(), {"--keys", "keys.txt", "--record", "rec", "-RUN"});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  const auto rec = demo / "rec";
  return {testing::shown_before(rec, kBeforeP), testing::shown_before(rec, kBeforeT), shown_longest(rec),
          demo.read("TRELK.TOP")};
}

struct WindowRun {
  WindowRun(VirtualDisplay& display, const TempDir& dir, std::vector<std::string> args)
      : program(testing::build_binary("gameover"), dir.path(), with_launch(std::move(args)),
                // The display's client libraries keep a few blocks to the end,
                // which the leak checker would count against the program.
                {"XDG_CONFIG_HOME=" + (dir / ".config").string(), "DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                 "ASAN_OPTIONS=detect_leaks=0"},
                {.standard_error = dir / ".stderr"}),
        window(display.find_window("TRELK", 60s)) {}
  static std::vector<std::string> with_launch(std::vector<std::string> args) {
    args.insert(args.end(), {"--scaling=nearest", "-RUN"});
    return args;
  }
  testing::ChildProcess program;
  std::optional<unsigned long> window;
};

// One display for both runs, so that a fixed display number serves the test.
TEST(Window, TypedNameEntersTheTableAsRecordedAndClosingDuringTheEntrySavesNothing) {
#ifndef TRELK_HAVE_SDL
  GTEST_SKIP() << "built without the window host";
#endif
  std::string why_not;
  const auto display = testing::start_virtual_display(testing::kWindowTestDisplay, why_not);
  if (!display && VirtualDisplay::number_fixed()) FAIL() << "no virtual display for the window test: " << why_not;
  if (!display) GTEST_SKIP() << "no virtual display for the window test: " << why_not;
  const Reference reference = record_headless();
  ASSERT_FALSE(reference.prompt.rgb.empty());
  ASSERT_FALSE(reference.first_two.rgb.empty());
  ASSERT_FALSE(reference.table.rgb.empty());

  {
    TempDir dir;
    make_demo(dir);
    WindowRun run(*display, dir, {});
    ASSERT_TRUE(run.window) << "no window on " << display->name() << "\n" << errors(dir);
    ASSERT_TRUE(wait_until_shown(*display, *run.window, reference.prompt)) << "the prompt never showed";
    const std::string id = std::to_string(*run.window);
    ASSERT_EQ(testing::xdotool(*display, {"windowfocus", "--sync", id}), 0);
    ASSERT_EQ(testing::xdotool(*display, {"type", "--delay", "150", "pat"}), 0);
    ASSERT_EQ(testing::xdotool(*display, {"key", "Return"}), 0);
    EXPECT_TRUE(wait_until_shown(*display, *run.window, reference.table)) << "the table never showed";
    EXPECT_EQ(run.program.wait_for(60s), 0) << errors(dir);
    EXPECT_EQ(dir.read("TRELK.TOP"), reference.saved_table);
  }
  {
    TempDir dir;
    make_demo(dir);
    write_script(dir, kFirstTwo);
    const auto cfg = dir.read("TRELK.CFG");
    const auto top = dir.read("TRELK.TOP");
    WindowRun run(*display, dir, {"--keys", "keys.txt"});
    ASSERT_TRUE(run.window) << "no window on " << display->name() << "\n" << errors(dir);
    ASSERT_TRUE(wait_until_shown(*display, *run.window, reference.first_two)) << "the key script typed nothing";
    display->ask_to_close(*run.window);
    EXPECT_EQ(run.program.wait_for(30s), 255) << errors(dir);
    EXPECT_EQ(dir.read("TRELK.CFG"), cfg);
    EXPECT_EQ(dir.read("TRELK.TOP"), top);
  }
}

// A run in the window, its name typed by the player and its table ended by
// Space, recorded with --record-keys and played again headless: the two
// recordings are one, frame times included, and so are the saved files.
TEST(Window, ARunRecordedWithItsKeysReplaysHeadlessByteForByte) {
#ifndef TRELK_HAVE_SDL
  GTEST_SKIP() << "built without the window host";
#endif
  std::string why_not;
  const auto display = testing::start_virtual_display(testing::kWindowReplayTestDisplay, why_not);
  if (!display && VirtualDisplay::number_fixed()) FAIL() << "no virtual display for the replay test: " << why_not;
  if (!display) GTEST_SKIP() << "no virtual display for the replay test: " << why_not;
  const Reference reference = record_headless();
  ASSERT_FALSE(reference.prompt.rgb.empty());
  ASSERT_FALSE(reference.table.rgb.empty());

  TempDir played;
  make_demo(played);
  {
    WindowRun run(*display, played, {"--record", "rec", "--record-keys", "run.keys"});
    ASSERT_TRUE(run.window) << "no window on " << display->name() << "\n" << errors(played);
    ASSERT_TRUE(wait_until_shown(*display, *run.window, reference.prompt)) << "the prompt never showed";
    const std::string id = std::to_string(*run.window);
    ASSERT_EQ(testing::xdotool(*display, {"windowfocus", "--sync", id}), 0);
    ASSERT_EQ(testing::xdotool(*display, {"type", "--delay", "150", "pat"}), 0);
    ASSERT_EQ(testing::xdotool(*display, {"key", "Return"}), 0);
    ASSERT_TRUE(wait_until_shown(*display, *run.window, reference.table)) << "the table never showed";
    // Its last steps of fading in may look the same; a key then is not yet the table's.
    std::this_thread::sleep_for(1s);
    // Held over a tick of the program's timer, which takes the keys held.
    ASSERT_EQ(testing::xdotool(*display, {"keydown", "space", "sleep", "0.3", "keyup", "space"}), 0);
    EXPECT_EQ(run.program.wait_for(60s), 10) << errors(played);
  }
  const auto keys = played.read("run.keys");
  const std::string text(keys.begin(), keys.end());
  EXPECT_TRUE(text.starts_with("# gameover ")) << text;
  for (const char* line : {" down P\n", " up T\n", " down Enter\n", " down Space\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }

  TempDir replayed;
  make_demo(replayed);
  replayed.write("run.keys", keys);
  const auto result = testing::run_gameover(replayed.path(), {"--keys", "run.keys", "--record", "rec", "-RUN"});
  EXPECT_EQ(result.exit_code, 10) << result.standard_error;
  EXPECT_EQ(result.standard_error.find("recorded"), std::string::npos) << result.standard_error;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(played / "rec")) {
    const std::string name = "rec/" + entry.path().filename().string();
    ++files;
    EXPECT_TRUE(replayed.exists(name) && replayed.read(name) == played.read(name)) << name;
  }
  EXPECT_EQ(files, static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(replayed / "rec"), {})));
  EXPECT_EQ(replayed.read("TRELK.TOP"), played.read("TRELK.TOP"));
}

}  // namespace
}  // namespace trelk
