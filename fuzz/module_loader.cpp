// A packed module from the bank, loaded and freed again: the heap must come
// back to where it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "music_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run_music(data, size,
                            [](trelk::Machine& machine, trelk::fuzzing::Units& units, std::uint16_t header,
                               std::uint32_t free_before) {
                              if (units.loader.ModuleLoaded == 0) return;
                              units.loader.FreeModule(header);
                              if (machine.run_time().mem_avail() != free_before) std::abort();
                            });
  return 0;
}
