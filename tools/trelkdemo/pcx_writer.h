#pragma once
// 256-colour PCX files as the game-over program reads them: the picture's
// size also in the two resolution fields, rows run-length coded, the palette
// (8-bit values) after a 0Ch marker at the end.
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace trelkdemo {

std::vector<std::uint8_t> pcx_file(const Canvas& picture, const DemoPalette& palette);

}  // namespace trelkdemo
