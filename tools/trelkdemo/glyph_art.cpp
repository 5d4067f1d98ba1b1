#include "glyph_art.h"

#include <algorithm>
#include <string_view>

#include "canvas.h"
#include "formats/image_file.h"
#include "pixel_font.h"
#include "shared_colours.h"

namespace trelk::demo {

namespace {

constexpr int kScale = 2;
constexpr int kFrameCount = 128;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;
constexpr int kSpaceWidth = 6;
// The zoom pictures fit their bands at 98 %: the first drawn from (36, 15)
// in 40 rows, the second from (102, 10) in 51 rows.
constexpr int kBannerWidth = 252, kBannerHeight = 25;
constexpr int kTrophyWidth = 118, kTrophyHeight = 42;

std::uint8_t colour(int index) { return static_cast<std::uint8_t>(index); }

void append_record(std::vector<std::uint8_t>& file, const Canvas& image) {
  trelk::imagefile::Append(file, {static_cast<std::uint16_t>(image.width()), static_cast<std::uint16_t>(image.height()),
                                  image.pixels()});
}

// Font columns [first, first + columns) of `c`, doubled, with a shadow one
// pixel down and right, and `gap` empty columns after it.
Canvas sprite_glyph(char c, int first, int columns, int gap) {
  const GlyphBits bits = glyph_bits(c);
  constexpr int kRows = 7;  // capitals and digits have no descender
  Canvas glyph(columns * kScale + 1 + gap, kRows * kScale + 1);
  for (const bool shadow : {true, false}) {
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < columns; ++x) {
        if (!glyph_pixel(bits, first + x, y)) continue;
        for (int s = 0; s < kScale * kScale; ++s) {
          const int px = x * kScale + s % kScale + (shadow ? 1 : 0);
          const int py = y * kScale + s / kScale + (shadow ? 1 : 0);
          glyph.set(px, py, colour(shadow ? kShadow : kGold + std::min(kGoldShades - 1, py)));
        }
      }
    }
  }
  return glyph;
}

Canvas letter(char c) {
  int first = 0;
  const int columns = glyph_columns(glyph_bits(c), first);
  return sprite_glyph(c, first, columns, 1);
}

// Digits all take the full cell, so that the columns of the scores line up.
Canvas digit(char c) { return sprite_glyph(c, 0, kCellWidth, 0); }

Canvas full_stop() {
  Canvas dot(3, 3);
  dot.fill_rect(1, 1, 2, 2, colour(kShadow));
  dot.fill_rect(0, 0, 2, 2, colour(kGold + 2));
  return dot;
}

// "NEW HIGH SCORE" on a violet plate with a gold rim and rounded corners.
Canvas banner() {
  Canvas c(kBannerWidth, kBannerHeight);
  constexpr int kCorner = 5;
  for (int y = 0; y < kBannerHeight; ++y) {
    for (int x = 0; x < kBannerWidth; ++x) {
      const int cx = std::clamp(x, kCorner, kBannerWidth - 1 - kCorner);
      const int cy = std::clamp(y, kCorner, kBannerHeight - 1 - kCorner);
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > kCorner * kCorner) continue;
      const bool rim =
          d2 > (kCorner - 1) * (kCorner - 1) || x == 0 || y == 0 || x == kBannerWidth - 1 || y == kBannerHeight - 1;
      c.set(x, y, colour(rim ? kGold + 3 : kBanner + y * (kBannerShades - 1) / (kBannerHeight - 1)));
    }
  }
  const char* text = "NEW HIGH SCORE";
  const int x = (kBannerWidth - Canvas::text_width(text, kScale)) / 2;
  c.text(x + 1, 6, text, kScale, [](int) { return colour(kShadow); });
  c.text(x, 5, text, kScale, [](int row) { return colour(kGold + std::min(kGoldShades - 1, row)); });
  return c;
}

// A gold cup with "TOP" and "FIVE" beside it, and a few sparkles.
Canvas trophy() {
  Canvas c(kTrophyWidth, kTrophyHeight);
  const auto gold_by_column = [](int x, int left, int width) {
    return colour(kGold + std::clamp((x - left) * (kGoldShades - 1) / std::max(width, 1), 0, kGoldShades - 1));
  };
  c.disc(21, 9, 15, [&](int dx, int dy) { return dy < 0 ? colour(0) : gold_by_column(21 + dx, 6, 30); });
  for (int y = 7; y <= 9; ++y) {
    for (int x = 5; x <= 37; ++x) c.set(x, y, gold_by_column(x, 5, 32));
  }
  for (const int side : {4, 38}) {
    c.disc(side, 14, 4,
           [&](int dx, int dy) { return dx * dx + dy * dy >= 5 ? gold_by_column(side + dx, 0, 42) : colour(0); });
  }
  c.fill_rect(19, 24, 5, 8, colour(kGold + 6));
  c.fill_rect(12, 32, 19, 5, colour(kGold + 4));
  c.fill_rect(9, 37, 25, 5, colour(kGold + 8));
  c.text(57, 3, "TOP", 3, [](int row) { return colour(kCyan + std::min(kCyanShades - 1, row / 3)); });
  c.text(60, 28, "FIVE", kScale, [](int row) { return colour(kGold + std::min(kGoldShades - 1, row)); });
  for (const auto& [x, y] : {std::pair{48, 6}, {44, 30}, {112, 10}, {3, 2}}) {
    c.set(x, y, colour(kWhite));
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.set(x + dx, y + dy, colour(kCyan + 2));
  }
  return c;
}

// The frame font: doubled, 16 rows with the descenders, one empty column
// after each glyph (the pen adds one more).
Canvas frame_glyph(char c) {
  if (c == ' ') return Canvas(kSpaceWidth, 1);
  const GlyphBits bits = glyph_bits(c);
  int first = 0;
  const int columns = glyph_columns(bits, first);
  Canvas glyph(columns * kScale + 1, kCellHeight * kScale);
  for (int y = 0; y < kCellHeight * kScale; ++y) {
    for (int x = 0; x < columns * kScale; ++x) {
      if (glyph_pixel(bits, first + x / kScale, y / kScale)) glyph.set(x, y, colour(kCyan + y / kScale));
    }
  }
  return glyph;
}

}  // namespace

std::vector<std::uint8_t> sprite_bank() {
  std::vector<std::uint8_t> file;
  for (char c = 'A'; c <= 'Z'; ++c) append_record(file, letter(c));
  for (char c = '0'; c <= '9'; ++c) append_record(file, digit(c));
  append_record(file, banner());
  append_record(file, trophy());
  append_record(file, full_stop());
  return file;
}

std::vector<std::uint8_t> frame_set() {
  std::vector<std::uint8_t> file;
  for (int code = 0; code < kFrameCount; ++code) {
    const bool printable = code >= kFirstPrintable && code <= kLastPrintable;
    append_record(file, printable ? frame_glyph(static_cast<char>(code)) : Canvas(0, 0));
  }
  return file;
}

}  // namespace trelk::demo
