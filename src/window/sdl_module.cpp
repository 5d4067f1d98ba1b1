// The entry point of the window host's module (host/window_module.h).
#include <type_traits>

#include "host/window_module.h"
#include "window/sdl_host.h"

extern "C" __attribute__((visibility("default"))) trelk::HostLink* trelk_open_window_host(
    const trelk::HostOptions& options, trelk::Machine& machine, trelk::MachineInput& input, std::ostream& notes) {
  // The caller owns the host from here and ends it by deleting the pointer.
  return trelk::SdlHost::open(options, machine, input, notes).release();
}

// The C symbol name carries no types, so a changed signature is caught here.
static_assert(std::is_same_v<decltype(&trelk_open_window_host), trelk::WindowHostEntry>);
