#include "window/sdl_display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace trelk {

namespace {

// The default handler prints a line ending in CR LF; the host says it instead.
int ignore_io_error(Display*) { return 0; }

// Returning, instead of ending the process, leaves Xlib's call failed and the
// connection dead; every later call on it fails at once.
void note_lost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

// Xlib's error handler takes no data of its own: the flag of the one watch
// there is, and the handler it took over from.
bool* window_gone_flag = nullptr;
XErrorHandler previous_error_handler = nullptr;

int note_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (window_gone_flag != nullptr) *window_gone_flag = true;
    return 0;
  }
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

}  // namespace

void SdlDisplayWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watching_ || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  previous_ = XSetIOErrorHandler(ignore_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, note_lost, &lost_);
  window_gone_flag = &window_gone_;
  previous_error_handler = XSetErrorHandler(note_error);
  display_ = info.info.x11.display;
  watching_ = true;
}

bool SdlDisplayWatch::has_news() const {
  // Events may wait in Xlib's queue or in the connection's below it (read
  // there while SDL drew): this takes them up from both, and reads the socket
  // once when both are empty. A lost connection shows as news.
  return display_ == nullptr || lost_ || XEventsQueued(display_, QueuedAfterReading) > 0 || lost_;
}

SdlDisplayWatch::~SdlDisplayWatch() {
  if (!watching_) return;
  XSetIOErrorHandler(previous_);
  XSetErrorHandler(previous_error_handler);
  window_gone_flag = nullptr;
}

}  // namespace trelk
