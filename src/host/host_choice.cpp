#include "host/host_choice.h"

#include <stdexcept>

#include "host/headless_host.h"
#if TRELK_HAVE_SDL
#include "host/sdl_host.h"
#endif

namespace trelk {

namespace {

std::unique_ptr<HostLink> headless(const HostOptions& options, std::ostream& notes) {
  if (options.stats) notes << "gameover: a headless run plays no sound: no sound figures\n";
  return std::make_unique<HeadlessHost>(options.realtime);
}

}  // namespace

std::unique_ptr<HostLink> choose_host(const HostOptions& options, Machine& machine, std::ostream& notes) {
  if (options.headless) return headless(options, notes);
#if TRELK_HAVE_SDL
  try {
    return SdlHost::open(machine, notes, options.stats);
  } catch (const std::runtime_error& e) {
    notes << "gameover: no display (" << e.what() << "); the run is headless\n";
  }
#else
  static_cast<void>(machine);
  notes << "gameover: no display (built without a window); the run is headless\n";
#endif
  return headless(options, notes);
}

}  // namespace trelk
