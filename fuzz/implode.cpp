// The packer: any input packed in the mode and window the first byte picks,
// then unpacked, gives the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bank/explode.h"
#include "formats/implode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bank = trelk::bank;
  if (size == 0) return 0;
  const bank::ImplodeOptions options{data[0] & 1 ? bank::LiteralMode::kAscii : bank::LiteralMode::kBinary,
                                     static_cast<bank::Dictionary>(4 + (data[0] >> 1) % 3)};
  const std::vector<std::uint8_t> input(data + 1, data + size);
  std::vector<std::uint8_t> out;
  if (bank::Explode(bank::Implode(input, options), out) != bank::ExplodeResult::kDone || out != input) std::abort();
  return 0;
}
