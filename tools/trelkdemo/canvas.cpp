/*
 * Draws into a row-by-row array of one-byte colour indices and fills the separate table of 6-bit
 * colours those indices refer to. Rectangles, lines, discs and text all reach the pixels through
 * Canvas::set, whose bounds check clips them, so callers may draw across an edge. Later drawing
 * replaces earlier, which makes the order of calls matter where shapes overlap.
 */
#include "canvas.h"

#include <algorithm>

#include "base/line_walk.h"
#include "pixel_font.h"

namespace trelk::demo {

using trelk::WalkLine;

// Clamps the components but not `index`, which must be 0 to 255.
void DemoPalette::set(int index, Rgb colour) {
  bytes_[index * 3] = static_cast<std::uint8_t>(std::clamp(colour.r, 0, 63));
  bytes_[index * 3 + 1] = static_cast<std::uint8_t>(std::clamp(colour.g, 0, 63));
  bytes_[index * 3 + 2] = static_cast<std::uint8_t>(std::clamp(colour.b, 0, 63));
}

void DemoPalette::ramp(int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes the last entry exactly `to`: 0 to 63 in four steps gives 0, 21,
    // 42, 63. A ramp of one entry divides by 1 and holds `from`.
    const int d = std::max(count - 1, 1);
    set(first + i,
        {from.r + (to.r - from.r) * i / d, from.g + (to.g - from.g) * i / d, from.b + (to.b - from.b) * i / d});
  }
}

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::set(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

std::uint8_t Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::fill_rect(int x, int y, int w, int h, std::uint8_t colour) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) set(column, row, colour);
  }
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  WalkLine(x0, y0, x1, y1, [this, colour](int x, int y) { set(x, y, colour); });
}

void Canvas::disc(int cx, int cy, int radius, const std::function<std::uint8_t(int, int)>& colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy > radius * radius) continue;
      const std::uint8_t c = colour(dx, dy);
      // Index 0 means "leave it", so a disc can't paint colour 0, but a callback can cut holes
      // with it.
      if (c != 0) set(cx + dx, cy + dy, c);
    }
  }
}

int Canvas::text(int x, int y, std::string_view text, int scale, const std::function<std::uint8_t(int)>& colour) {
  int pen = x;
  for (const char c : text) {
    const GlyphBits glyph = glyph_bits(c);
    for (int gy = 0; gy < kCellHeight; ++gy) {
      for (int gx = 0; gx < kCellWidth; ++gx) {
        if (!glyph_pixel(glyph, gx, gy)) continue;
        for (int sy = 0; sy < scale; ++sy) {
          // The row passed to `colour` counts scaled pixels, so a shade can change inside one font
          // pixel.
          for (int sx = 0; sx < scale; ++sx) set(pen + gx * scale + sx, y + gy * scale + sy, colour(gy * scale + sy));
        }
      }
    }
    pen += (kCellWidth + 1) * scale;
  }
  return text_width(text, scale);
}

int Canvas::text_width(std::string_view text, int scale) {
  // The gap after the last glyph is not part of the width.
  return static_cast<int>(text.size()) * (kCellWidth + 1) * scale - scale;
}

}  // namespace trelk::demo
