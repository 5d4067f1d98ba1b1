// A PCX picture from the bank, decoded into the screen with its palette.
#include <cstddef>
#include <cstdint>

#include "graphics_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run("PIC.PCX", data, size, [](trelk::Machine&, trelk::fuzzing::Units& units) {
    units.pcx.LoadPcx("pic.pcx");
    units.video.WritePalette(units.video.WorkingPalette);
  });
  return 0;
}
