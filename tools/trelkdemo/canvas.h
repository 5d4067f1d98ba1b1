#pragma once
// An indexed picture to draw the demo's art on, and the palette that goes
// with it (6-bit red, green and blue for each of 256 colours).
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace trelk::demo {

struct Rgb {
  int r = 0, g = 0, b = 0;  // 0..63 each
};

class DemoPalette {
 public:
  void set(int index, Rgb colour);
  // `count` colours from `first` on, going evenly from `from` to `to`.
  void ramp(int first, int count, Rgb from, Rgb to);
  const std::array<std::uint8_t, 768>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, 768> bytes_{};
};

class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Points outside the canvas are left out.
  void set(int x, int y, std::uint8_t colour);
  std::uint8_t get(int x, int y) const;
  void fill_rect(int x, int y, int w, int h, std::uint8_t colour);
  void line(int x0, int y0, int x1, int y1, std::uint8_t colour);
  // Every pixel within `radius` of the centre takes colour(dx, dy); 0 leaves it.
  void disc(int cx, int cy, int radius, const std::function<std::uint8_t(int dx, int dy)>& colour);

  // Writes `text` in the pixel font, each font pixel a `scale` x `scale`
  // block in colour(row), row counted in canvas pixels from the text's top;
  // glyphs `scale` pixels apart. Returns the width written.
  int text(int x, int y, std::string_view text, int scale, const std::function<std::uint8_t(int row)>& colour);
  static int text_width(std::string_view text, int scale);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace trelk::demo
