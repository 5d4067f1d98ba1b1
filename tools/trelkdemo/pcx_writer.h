#pragma once
// The demo's pictures as PCX files the program reads (gfx/pcx_file.h), the
// palette's 6-bit values widened to the file's 8 bits.
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace trelk::demo {

std::vector<std::uint8_t> pcx_file(const Canvas& picture, const DemoPalette& palette);

}  // namespace trelk::demo
