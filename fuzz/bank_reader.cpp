// The bank reader on the virtual PC, on a hostile bank: the input is the bank
// file. Every member it can find is opened and read through with seeks and skips.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bank/bank_reader.h"
#include "graphics_harness.h"
#include "platform/program_exit.h"
#include "shared_machine.h"

namespace {

void read_member(trelk::BankReader& reader, const char* name) {
  try {
    reader.BankOpen(name);
  } catch (const trelk::ProgramExit&) {
    return;  // not found: the fatal-error path ran
  }
  std::array<std::uint8_t, 700> chunk{};
  for (int reads = 0; reads < 1000; ++reads) {
    reader.BankRead(chunk);
    if (reader.BankEof) break;
    if (reads % 3 == 0) reader.BankSkip(-4);
  }
  reader.BankSeek(reader.BankSize / 2);
  reader.BankRead(chunk);
  reader.BankClose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::SharedMachine& shared = trelk::fuzzing::shared_machine();
  shared.files().put_file("trelk.-0", {data, size});
  {
    trelk::fuzzing::Units units(shared.machine(), {});
    trelk::BankReader& reader = units.bank;
    reader.BankInit();
    for (const char* name : {"GOVER.PCX", "TOP5.BBK", "A.DAT"}) read_member(reader, name);
  }
  shared.reset();
  return 0;
}
