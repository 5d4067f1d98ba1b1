#pragma once
// The window host lives in a module of its own (trelk-window.so, beside the
// program in ../lib/trelk), loaded only when a window is wanted, so that a
// headless run never loads the window system's and sound's libraries.
#include <memory>
#include <ostream>

#include "host/host_options.h"
#include "host/machine_input.h"
#include "platform/host_link.h"
#include "platform/machine.h"

namespace trelk {

// The name the module's entry point is exported under, and its type. The
// entry throws std::runtime_error, saying why, when there is no display.
inline constexpr const char* kWindowHostEntry = "trelk_open_window_host";
using WindowHostEntry = HostLink* (*)(const HostOptions& options, Machine& machine, MachineInput& input,
                                      std::ostream& notes);

// The window host, from the module at `module_path`. Throws std::runtime_error,
// saying why, when the module cannot be loaded or there is no display.
std::unique_ptr<HostLink> open_window_host(const char* module_path, const HostOptions& options, Machine& machine,
                                           MachineInput& input, std::ostream& notes);

}  // namespace trelk
