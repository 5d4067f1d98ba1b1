#include "host/host_choice.h"

#include <stdexcept>

#include "host/headless_host.h"
#if TRELK_HAVE_SDL
#include "host/sdl_host.h"
#endif

namespace trelk {

std::unique_ptr<HostLink> choose_host(const HostOptions& options, Machine& machine, std::ostream& notes) {
  if (options.headless) return std::make_unique<HeadlessHost>(options.realtime);
#if TRELK_HAVE_SDL
  try {
    return SdlHost::open(options, machine, notes);
  } catch (const std::runtime_error& e) {
    notes << "gameover: no display (" << e.what() << "); the run is headless\n";
  }
#else
  static_cast<void>(machine);
  notes << "gameover: no display (built without a window); the run is headless\n";
#endif
  return std::make_unique<HeadlessHost>(options.realtime);
}

}  // namespace trelk
