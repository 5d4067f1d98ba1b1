#pragma once
// A run that ends with a message (a fatal error's text screen, the emergency
// exit's line, "Runtime error 203.") would leave a window that closes before
// anyone reads it. The window keeps it instead, as the DOS prompt kept the
// screen: the machine goes on idling, with the program's vectors already put
// back, until a key reaches the BIOS, a mouse or game-port button is pressed,
// or the host ends the run (its window closed).
#include "platform/machine.h"

namespace trelk {

// Whether the end with `code` left a message to read: an end other than the
// table's (0, 10) with a text screen that shows something, or words of the
// program on standard error.
bool ended_with_message(Machine& machine, int code, bool program_wrote_errors);

// Idles the machine until a key, a mouse button or a game-port button. Keys
// typed before it began do not count.
void hold_message(Machine& machine);

}  // namespace trelk
