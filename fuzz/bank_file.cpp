// A whole bank as trelkbank reads it: split into members, unpack each one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bank/bank_format.h"
#include "bank/explode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trelk::bank::BankScan scan = trelk::bank::ScanBank({data, size});
  for (const auto& member : scan.members) {
    std::vector<std::uint8_t> out;
    trelk::bank::Explode(member.packed, out);
    static_cast<void>(trelk::bank::IsDosName(member.entry.Name()));
  }
  return 0;
}
