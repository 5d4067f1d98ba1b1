#pragma once
// The options that choose the virtual PC's hardware (--svga, --sb, --no-sb,
// --joystick, --mouse, --memory, --speed), as entries of the host's table.
#include <string>
#include <vector>

#include "host/host_options.h"

namespace trelk {

std::vector<HostOptionEntry> machine_option_table();

// The options that make the machine of `config`, each of them, in the order
// of the table: "--svga=tseng --sb=220,7 --memory=512 --speed=100
// --no-joystick --mouse".
std::string machine_options_text(const MachineConfig& config);

}  // namespace trelk
