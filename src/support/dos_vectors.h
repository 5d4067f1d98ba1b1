#pragma once
// Interrupt vectors read and set through DOS (INT 21h AH=35h and AH=25h), as
// the units that hook an interrupt do it.
#include <cstdint>

#include "platform/machine.h"

namespace trelk {

FarPtr DosGetVector(Machine& machine, std::uint8_t n);
void DosSetVector(Machine& machine, std::uint8_t n, FarPtr target);

}  // namespace trelk
