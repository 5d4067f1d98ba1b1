/*
 * Turns a drawn canvas and its 6-bit palette into the bytes of a PCX file. Each value's top two
 * bits refill the low ones: 32 becomes 130.
 */
#include "pcx_writer.h"

#include <algorithm>

#include "gfx/pcx_file.h"

namespace trelk::demo {

std::vector<std::uint8_t> pcx_file(const Canvas& picture, const DemoPalette& palette) {
  trelk::pcxfile::Picture file{picture.width(), picture.height(), picture.pixels(), {}};
  // 6-bit values to 8 bits, so that 63 becomes 255.
  std::ranges::transform(palette.bytes(), file.palette.begin(),
                         [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); });
  return trelk::pcxfile::Encode(file);
}

}  // namespace trelk::demo
