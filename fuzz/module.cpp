// A packed module from the bank, read by the module loader into its blocks and
// freed again. The first input byte: bit 0 halves the samples, bits 4 and 5 as
// in the graphics harness (the declared sizes); the rest is the member.
#include <cstddef>
#include <cstdint>

#include "graphics_harness.h"
#include "sound/module_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  trelk::fuzzing::SharedMachine& shared = trelk::fuzzing::shared_machine();
  if (shared.folder().empty() || !trelk::fuzzing::write_bank(shared.folder(), "SONG.4MD", data[0], {data + 1, size - 1})) {
    return 0;
  }
  trelk::Machine& machine = shared.machine();
  {
    trelk::SettingsRecord settings;
    settings.SoundDevice = 2;
    trelk::FatalErrors fatal(machine);
    trelk::ParagraphMemory paragraphs(machine.run_time(), machine.memory());
    trelk::BankReader bank(machine, fatal);
    trelk::ModuleLoader loader(machine, settings, bank, paragraphs);
    try {
      bank.BankInit();
      std::uint16_t header = 0;
      loader.LoadModule("SONG.MOD", header, data[0] & 1);
      loader.FreeModule(header);
    } catch (const trelk::ProgramExit&) {
    }
  }
  shared.reset();
  return 0;
}
