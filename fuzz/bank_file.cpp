// A whole bank as trelkbank reads it: streamed member by member, each one
// unpacked no further than its declared size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bank/bank_format.h"
#include "formats/bank_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t taken = 0;
  trelk::bank::BankStream stream([&](std::uint8_t* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, size - taken);
    if (count > 0) std::memcpy(buffer, data + taken, count);
    taken += count;
    return count;
  });
  try {
    while (const auto entry = stream.Next()) {
      std::uint64_t written = 0;
      stream.Unpack([&](const std::uint8_t*, std::size_t count) { written += count; });
      if (written > static_cast<std::uint64_t>(entry->unpacked_size)) std::abort();
      static_cast<void>(trelk::bank::IsDosName(entry->Name()));
    }
  } catch (const trelk::bank::BankDefect&) {
  }
  return 0;
}
