// The tools' reading of a sprite bank or frame set: the whole records of any
// bytes, written back, are those bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = trelk::imagefile::Parse({data, size});
  if (parsed.whole_bytes > size) std::abort();
  const auto written = trelk::imagefile::Serialize(parsed.images);
  if (written.size() != parsed.whole_bytes || !std::equal(written.begin(), written.end(), data)) std::abort();
  return 0;
}
