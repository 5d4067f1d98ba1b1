#pragma once
// The options that choose the virtual PC's hardware:
//   --svga=tseng|trident|none  the SVGA card's bank registers (default tseng)
//   --sb=PORT,IRQ              the sound card at PORT (hex, 200 to 2F0 in steps
//                              of 10) on IRQ 2 to 7 (default 220,7); --no-sb: none
//   --joystick, --no-joystick  a game port with a centred stick (default none)
//   --mouse, --no-mouse        a mouse and its driver (default fitted)
//   --memory=KB                the heap, 1 to 512 KB (default 512)
//   --speed=PERCENT            the video memory bus against an ISA card of the
//                              time (1 MB/s), 1 to 10000 (default 100)
#include <optional>
#include <string>

#include "platform/machine.h"

namespace trelk {

struct MachineOption {
  bool taken = false;                // the argument is one of these options
  std::optional<std::string> error;  // ...with a value that is not allowed
};

MachineOption take_machine_option(const std::string& arg, MachineConfig& config);

}  // namespace trelk
