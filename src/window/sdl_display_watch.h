#pragma once
// Xlib ends the whole process with exit code 1 when the connection to the X
// server is lost, from inside whichever SDL call noticed it: no recording
// would be finished, and the exit code would tell nothing. Likewise, a window
// destroyed by another client (a window manager's kill) makes SDL's next call
// on it a BadWindow error, on which Xlib's default handler ends the process.
// The watch turns either into a flag instead, which the host reads at its next
// event pump and ends the run on as on a closed window. Other video drivers
// are not watched.
#include <SDL.h>

struct _XDisplay;

namespace trelk {

class SdlDisplayWatch {
 public:
  SdlDisplayWatch() = default;
  // Puts back the handler that was there before. Must outlive SDL's video,
  // which may still meet the lost connection as it closes.
  ~SdlDisplayWatch();
  SdlDisplayWatch(const SdlDisplayWatch&) = delete;
  SdlDisplayWatch& operator=(const SdlDisplayWatch&) = delete;

  // Watches the connection that `window` is shown through.
  void watch(SDL_Window* window);
  bool lost() const { return lost_; }
  // The window (or a drawable of it) no longer exists on the display.
  bool window_gone() const { return window_gone_; }
  // Whether the display sent something not taken yet: at most one read of
  // the connection. Always, for a connection not watched.
  bool has_news() const;

 private:
  using IoErrorHandler = int (*)(_XDisplay*);

  bool lost_ = false;
  bool window_gone_ = false;
  bool watching_ = false;
  _XDisplay* display_ = nullptr;
  IoErrorHandler previous_ = nullptr;
};

}  // namespace trelk
