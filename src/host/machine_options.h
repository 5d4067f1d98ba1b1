#pragma once
// The options that choose the virtual PC's hardware (--svga, --sb, --no-sb,
// --joystick, --mouse, --memory, --speed), as entries of the host's table.
#include <vector>

#include "host/host_options.h"

namespace trelk {

std::vector<HostOptionEntry> machine_option_table();

}  // namespace trelk
