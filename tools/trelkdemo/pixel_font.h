#pragma once
// The demo's own pixel font: printable ASCII in cells of 5 columns and 8 rows
// (capitals and digits on rows 0-6, descenders on row 7).
#include <cstdint>

namespace trelk::demo {

inline constexpr int kCellWidth = 5;
inline constexpr int kCellHeight = 8;

struct GlyphBits {
  std::uint8_t rows[kCellHeight];  // bit 4 is the leftmost column
};

// The glyph of a printable character (32..126); other codes give an empty cell.
GlyphBits glyph_bits(char c);
// True when column `x`, row `y` of the glyph is set.
bool glyph_pixel(const GlyphBits& glyph, int x, int y);
// The columns from the first to the last one used; 0 for an empty glyph.
int glyph_columns(const GlyphBits& glyph, int& first);

}  // namespace trelk::demo
