#pragma once
// The sprite bank "top5.bbk" (the sprite font and the two zoom pictures) and
// the frame set "trelk1.jft" (the frame font), as their files hold them:
// records of a 16-bit width, a 16-bit height and the pixels, back to back.
#include <cstdint>
#include <vector>

namespace trelk::demo {

// Entries 0-25 the letters, 26-35 the digits, 36 and 37 the zoom pictures,
// 38 the full stop. Glyphs are 15 rows high.
std::vector<std::uint8_t> sprite_bank();
// Frames 0 to 127: frame k is the glyph of character code k, 16 rows high;
// codes without a glyph get an empty frame.
std::vector<std::uint8_t> frame_set();

}  // namespace trelk::demo
