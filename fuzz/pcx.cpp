// A PCX picture from the bank, decoded into the screen with its palette
// applied (the loader writes it to the DAC, in the way the settings pick).
#include <cstddef>
#include <cstdint>

#include "graphics_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run("PIC.PCX", data, size,
                      [](trelk::Machine&, trelk::fuzzing::Units& units) { units.pcx.LoadPcx("pic.pcx"); });
  return 0;
}
