// The tools' reading of a PCX file: what the program shows of any bytes,
// and that picture written back decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/pcx_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto shown = trelk::pcxfile::Decode({data, size}, error);
  if (!shown) return 0;
  const trelk::pcxfile::Picture& p = shown->picture;
  if (p.pixels.size() != static_cast<std::size_t>(p.width) * p.height) std::abort();
  const auto again = trelk::pcxfile::Decode(trelk::pcxfile::Encode(p), error);
  if (!again || again->picture.pixels != p.pixels || again->picture.palette != p.palette) std::abort();
  return 0;
}
