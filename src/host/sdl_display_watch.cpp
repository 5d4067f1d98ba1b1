#include "host/sdl_display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace trelk {

namespace {

// The default handler prints a line ending in CR LF; the host says it instead.
int ignore_io_error(Display*) { return 0; }

// Returning, instead of ending the process, leaves Xlib's call failed and the
// connection dead; every later call on it fails at once.
void note_lost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

}  // namespace

void SdlDisplayWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watching_ || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  previous_ = XSetIOErrorHandler(ignore_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, note_lost, &lost_);
  watching_ = true;
}

SdlDisplayWatch::~SdlDisplayWatch() {
  if (watching_) XSetIOErrorHandler(previous_);
}

}  // namespace trelk
