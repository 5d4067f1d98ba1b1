/*
 * Turns decoded PNG pixels into one colour number a pixel. picture_colours serves full-screen
 * pictures and returns a palette with the numbers; image_colours serves sprites and frames, where
 * number 0 means transparent. Both search a given palette through a PaletteLookup built once for
 * the whole picture, and a colour it cannot find ends the conversion with the pixel's position.
 */
#include "colour_numbers.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace trelk::art {

namespace {

constexpr std::size_t kColours = 256;
constexpr std::uint8_t kOpaqueFrom = 128;

using Rgb = std::uint32_t;  // 00RRGGBBh

// Entry i lies at bytes i * 3 to i * 3 + 2, so entry 2 is bytes 6, 7 and 8. Nothing is checked
// here: the caller keeps i in range.
Rgb rgb_at(std::span<const std::uint8_t> bytes, std::size_t i) {
  return Rgb{bytes[i * 3]} << 16 | Rgb{bytes[i * 3 + 1]} << 8 | bytes[i * 3 + 2];
}
// Pixels are four bytes apart here; the fourth, alpha, is left out, so colours that differ in
// alpha alone compare equal.
Rgb rgba_pixel(const trelk::PngPicture& png, std::size_t i) {
  return Rgb{png.pixels[i * 4]} << 16 | Rgb{png.pixels[i * 4 + 1]} << 8 | png.pixels[i * 4 + 2];
}
// What the DAC keeps of a colour.
Rgb shown(Rgb c) { return (c >> 2) & 0x3F3F3F; }

std::string hex(Rgb c) {
  // Exactly "#", six digits and the closing zero; a value above FFFFFFh would be cut.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(c));
  return text;
}

// Finds colours among a palette's entries from `first` on.
class PaletteLookup {
 public:
  PaletteLookup(const FilePalette& palette, std::size_t first) {
    // Runs from the last entry down, so that the lowest of several equal entries is stored last
    // and wins: of entries 3 and 9 with one colour, 3 is found.
    for (std::size_t e = palette.entries; e-- > first;) {
      exact_[rgb_at(palette.values, e)] = static_cast<std::uint8_t>(e);
      same_[shown(rgb_at(palette.values, e))] = static_cast<std::uint8_t>(e);
    }
  }
  std::optional<std::uint8_t> find(Rgb c) const {
    // The exact match goes first. With #050505 in entry 2 and #040404 in entry 7, #040404 finds 7,
    // although the screen shows both alike and `same_` alone would give 2.
    if (const auto it = exact_.find(c); it != exact_.end()) return it->second;
    if (const auto it = same_.find(shown(c)); it != same_.end()) return it->second;
    return std::nullopt;
  }

 private:
  std::map<Rgb, std::uint8_t> exact_;
  std::map<Rgb, std::uint8_t> same_;
};

[[noreturn]] void not_in_palette(const trelk::PngPicture& png, std::size_t i, Rgb colour, const std::string& name) {
  // In a picture 320 wide, pixel 645 is reported at 5,2.
  const auto x = i % static_cast<std::size_t>(png.width);
  const auto y = i / static_cast<std::size_t>(png.width);
  throw Failure(kExitFailed, name + ": the colour " + hex(colour) + " at " + std::to_string(x) + "," +
                                 std::to_string(y) + " is in no entry of the palette");
}

Rgb indexed_colour(const trelk::PngPicture& png, std::size_t i) {
  const std::size_t e = png.pixels[i];
  // A number past the PNG's own palette counts as black instead of reading beyond it: with 48
  // palette bytes, number 16 would need 51.
  return e * 3 + 3 <= png.palette.size() ? rgb_at(png.palette, e) : 0;
}

Colours by_first_use(const trelk::PngPicture& png, const std::string& name) {
  Colours out;
  std::map<Rgb, std::uint8_t> numbers;
  const std::size_t count = png.pixels.size() / 4;
  out.numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb c = rgba_pixel(png, i);
    auto it = numbers.find(c);
    if (it == numbers.end()) {
      // Tested before a new colour is added, so the 257th distinct colour fails and the number
      // below stays within 0 to 255.
      if (numbers.size() == kColours) {
        throw Failure(kExitFailed, name + ": more than 256 colours; reduce them first, or give --palette FILE");
      }
      const auto n = static_cast<std::uint8_t>(numbers.size());
      it = numbers.emplace(c, n).first;
      out.palette[n * 3u] = static_cast<std::uint8_t>(c >> 16);
      out.palette[n * 3u + 1] = static_cast<std::uint8_t>(c >> 8);
      out.palette[n * 3u + 2] = static_cast<std::uint8_t>(c);
    }
    out.numbers.push_back(it->second);
  }
  return out;
}

}  // namespace

Colours picture_colours(const trelk::PngPicture& png, const std::optional<FilePalette>& palette,
                        const std::string& name) {
  if (!palette) {
    if (!png.indexed) return by_first_use(png, name);
    Colours out{png.pixels, {}};
    std::copy_n(png.palette.begin(), std::min(png.palette.size(), out.palette.size()), out.palette.begin());
    return out;
  }
  // From entry 0, because a full-screen picture has no transparent number.
  const PaletteLookup lookup(*palette, 0);
  Colours out{{}, palette->values};
  const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
  out.numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb colour = png.indexed ? indexed_colour(png, i) : rgba_pixel(png, i);
    const auto n = lookup.find(colour);
    if (!n) not_in_palette(png, i, colour, name);
    out.numbers.push_back(*n);
  }
  return out;
}

std::vector<std::uint8_t> image_colours(const trelk::PngPicture& png, const std::optional<FilePalette>& palette,
                                        const std::string& name) {
  // A given palette has no effect on an indexed PNG: its numbers pass through as they are.
  if (png.indexed) return png.pixels;
  if (!palette) throw Failure(kExitFailed, name + ": not an indexed PNG; give --palette FILE to find its colours in");
  // Entry 0 is kept out of the search, or an opaque pixel of its colour would turn transparent.
  const PaletteLookup lookup(*palette, 1);
  std::vector<std::uint8_t> numbers;
  const std::size_t count = png.pixels.size() / 4;
  numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Comes before the search, so the colour stored under a transparent pixel need not be in the
    // palette.
    if (png.pixels[i * 4 + 3] < kOpaqueFrom) {
      numbers.push_back(0);
      continue;
    }
    const auto n = lookup.find(rgba_pixel(png, i));
    if (!n) not_in_palette(png, i, rgba_pixel(png, i), name);
    numbers.push_back(*n);
  }
  return numbers;
}

}  // namespace trelk::art
