// The decoder on arbitrary bytes, fed in pieces whose sizes come from the input itself,
// and checked against a rule it must keep: no write larger than it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bank/explode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the largest piece the reader hands over (1..256 bytes).
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::uint8_t* next = data + 1;
  const std::uint8_t* const end = data + size;
  const trelk::bank::ExplodeReader read = [&](std::uint8_t* buffer, std::size_t capacity) {
    std::size_t count = static_cast<std::size_t>(end - next);
    if (count > capacity) count = capacity;
    if (count > piece) count = piece;
    if (count > 0) std::memcpy(buffer, next, count);
    next += count;
    return count;
  };
  std::vector<std::uint8_t> out;
  const trelk::bank::ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
    if (count == 0 || count > trelk::bank::kExplodeMaxWrite) std::abort();
    out.assign(buffer, buffer + count);  // every byte handed over must be readable
  };
  trelk::bank::Explode(read, write);
  return 0;
}
