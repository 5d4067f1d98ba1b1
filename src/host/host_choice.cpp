/*
 * Picks the host for a run, falling back from the window to the headless host with a note when the
 * window cannot be had.
 */
#include "host/host_choice.h"

#include <stdexcept>
#include <string>

#include "host/headless_host.h"
#include "host/host_module.h"
#include "host/window_module.h"

namespace trelk {

namespace {

// Serves both the requested headless run and the fallback, so the note on sound figures appears
// either way.
std::unique_ptr<HostLink> headless(const HostOptions& options, std::ostream& notes) {
  if (options.stats) notes << "gameover: a headless run plays no sound: no sound figures\n";
  return std::make_unique<HeadlessHost>(options.realtime);
}

}  // namespace

std::unique_ptr<HostLink> choose_host(const HostOptions& options, Machine& machine, MachineInput& input,
                                      std::ostream& notes) {
  if (options.headless) return headless(options, notes);
#ifdef TRELK_WINDOW_MODULE
  try {
    // Only a std::runtime_error leads to the fallback; any other exception passes on to the
    // caller.
    return open_window_host(module_path(TRELK_WINDOW_MODULE).c_str(), options, machine, input, notes);
  } catch (const std::runtime_error& e) {
    notes << "gameover: no display (" << e.what() << "); the run is headless\n";
  }
#else
  static_cast<void>(machine);
  static_cast<void>(input);
  notes << "gameover: no display (built without a window); the run is headless\n";
#endif
  return headless(options, notes);
}

}  // namespace trelk
