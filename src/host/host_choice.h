#pragma once
// The host a run gets: the window when the run was not asked to be headless,
// the window is built in and there is a display to put it on; otherwise the
// headless host, with a line in `notes` when a window was wanted. The window
// sends its input through `input`.
#include <memory>
#include <ostream>

#include "host/host_options.h"
#include "host/machine_input.h"
#include "platform/host_link.h"
#include "platform/machine.h"

namespace trelk {

std::unique_ptr<HostLink> choose_host(const HostOptions& options, Machine& machine, MachineInput& input,
                                      std::ostream& notes);

}  // namespace trelk
