#pragma once
// The window's font for the 80x25 text screen: 8x8 cells, one glyph for each
// printable ASCII character, drawn at start-up from strokes on a 5x8 grid.
// Codes without a glyph (controls, 7Fh and up) show as blank cells.
#include <array>
#include <cstdint>

namespace trelk {

class TextFont {
 public:
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 8;

  TextFont();

  // Row 0..7 of the glyph of `code`: bit 7 is the leftmost pixel.
  std::uint8_t row_bits(std::uint8_t code, int row) const { return glyphs_[code][static_cast<std::size_t>(row)]; }

 private:
  std::array<std::array<std::uint8_t, kHeight>, 256> glyphs_{};
};

}  // namespace trelk
