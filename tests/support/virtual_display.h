#pragma once
// A virtual X display of the test's own, and what a test does with the
// windows on it: find one by title, take its picture, ask it to close as a
// window manager would. TRELK_TEST_DISPLAY=N makes the test whose own number
// is k take display N+k, so that tests running at once never ask for the same
// one; without it the server picks the first free one itself.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

struct _XDisplay;

namespace trelk::testing {

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top; empty once the window is gone
};

// Each test that starts a display has a number of its own.
inline constexpr int kWindowTestDisplay = 0;
inline constexpr int kDisplayLossTestDisplay = 1;
inline constexpr int kWindowEndsTestDisplay = 2;
inline constexpr int kSoundServerTestDisplay = 3;
inline constexpr int kWindowReplayTestDisplay = 4;

class VirtualDisplay {
 public:
  // Starts the server for the test numbered `test`; throws std::runtime_error,
  // saying why, when it does not come up.
  explicit VirtualDisplay(int test);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Whether TRELK_TEST_DISPLAY fixes the numbers: a display that does not come
  // up then fails its test, where otherwise the test is skipped with the reason.
  static bool number_fixed();

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // The first top-level window of that title, once it is mapped.
  std::optional<unsigned long> find_window(const std::string& title, std::chrono::milliseconds limit);
  WindowPicture picture(unsigned long window);
  // WM_DELETE_WINDOW, the close button's message.
  void ask_to_close(unsigned long window);
  // Ends the server now, and with it every connection to it; nothing else of
  // the display may be used afterwards.
  void kill();

 private:
  std::optional<ChildProcess> server_;
  std::string name_;
  _XDisplay* x_ = nullptr;
};

// The display of the test numbered `test`, or null with the reason in `why_not` when none can start.
std::unique_ptr<VirtualDisplay> start_virtual_display(int test, std::string& why_not);

// Runs xdotool with `args` on the display; its exit code (-1 when it hangs).
int xdotool(const VirtualDisplay& display, const std::vector<std::string>& args);

}  // namespace trelk::testing
