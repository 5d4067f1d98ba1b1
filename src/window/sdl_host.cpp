#include "window/sdl_host.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/window_closed.h"

namespace trelk {

namespace {

// SDL falls back to drivers that draw into memory when no display answers;
// a window there is seen by nobody.
bool shows_nothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

SdlHost::Video::Video() {
  // Ctrl+C in the terminal ends the process as it does any other.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The drivers that can show a window (SDL_VIDEODRIVER still chooses). Wayland
  // lives in the user's runtime folder; without one it could only complain.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  std::string why;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
  } else if (const char* driver = SDL_GetCurrentVideoDriver(); shows_nothing(driver)) {
    why = std::string("only the ") + driver + " video driver";
  } else {
    return;
  }
  SDL_Quit();
  throw std::runtime_error(why);
}

SdlHost::Video::~Video() {
  if (!abandoned) SDL_Quit();
}

std::unique_ptr<SdlHost> SdlHost::open(const HostOptions& options, Machine& machine, MachineInput& input,
                                       std::ostream& notes) {
  return std::unique_ptr<SdlHost>(new SdlHost(options, machine, input, notes));
}

SdlHost::SdlHost(const HostOptions& options, Machine& machine, MachineInput& input, std::ostream& notes)
    : window_(options),
      audio_(notes, options.volume_percent, options.stats),
      input_(machine, input, window_, options.joystick),
      screenshots_(options.screenshots.value_or(".")),
      notes_(notes),
      machine_(machine),
      last_pump_(machine.now()) {
  display_watch_.watch(window_.handle());
}

SdlHost::~SdlHost() {
  // A sound server that does not let its device go must not hold the end:
  // SDL's own end would wait for it too, so SDL is left as it is.
  if (!audio_.close()) video_.abandoned = true;
}

void SdlHost::clock_jumped(Ticks now) {
  // What came while the host slept reaches the machine at the time it slept
  // at, as it would have on an earlier wake: the machine's clock stood still.
  const bool slept = pacer_.pace(now, kWaitLead);
  if (!slept && now - last_pump_ < kInputInterval) return;
  last_pump_ = now;
  take_events();
}

void SdlHost::present_frame(Ticks now, Monitor& monitor) {
  // A program that works without waiting is paced here, once a frame.
  const bool changed = shown_.take(monitor);
  pacer_.pace(now, changed ? kFrameSlack : kWaitLead);
  last_pump_ = now;
  take_events();
  if (!changed) return;
  window_.show(shown_.frame());
}

void SdlHost::play_samples(std::span<const std::int16_t> samples) {
  audio_.play(samples, pacer_.ahead(machine_.now()));
}

void SdlHost::take_events() {
  // SDL's look reads the display's connection several times; one read tells
  // whether anything came.
  const bool events = input_.reads_controllers() || display_watch_.has_news() ||
                      SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  const SdlInput::Requests requests = input_.pump(events);
  if (display_watch_.lost()) {
    notes_ << "gameover: the connection to the display was lost\n" << std::flush;
    window_.abandon();
    video_.abandoned = true;
    throw WindowClosed{};
  }
  if (display_watch_.window_gone()) {
    // SDL's end puts Xlib's own error handler back before it meets the
    // missing window again, and that handler ends the process.
    notes_ << "gameover: the window was destroyed\n" << std::flush;
    window_.abandon();
    video_.abandoned = true;
    throw WindowClosed{};
  }
  if (requests.screenshot) take_screenshot();
  if (requests.toggle_fullscreen) {
    window_.toggle_fullscreen();
  } else if (requests.redraw) {
    window_.redraw();
  }
}

void SdlHost::take_screenshot() {
  if (!shown_.any()) return;
  try {
    const std::filesystem::path written = screenshots_.take(shown_.frame());
    notes_ << "gameover: screenshot " << written.string() << '\n' << std::flush;
  } catch (const std::runtime_error& e) {
    notes_ << "gameover: no screenshot: " << e.what() << '\n' << std::flush;
  }
}

}  // namespace trelk
