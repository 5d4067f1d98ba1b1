#pragma once
// A video mode set through the video BIOS (INT 10h AH=00h), as the program
// sets its picture modes, and mode 3 (80 x 25 colour text, cleared) before
// each message it ends with.
#include <cstdint>

#include "platform/machine.h"

namespace trelk {

void SetVideoMode(Machine& machine, std::uint8_t mode);
void SetTextMode(Machine& machine);

}  // namespace trelk
