#pragma once
// PNG pictures made in memory, with no time or text chunks, so that the same
// picture always gives the same bytes, and read from memory.
#include <cstdint>
#include <span>
#include <vector>

namespace trelk {

// The PNG file of a picture of 8-bit red, green and blue (`rgb`: width *
// height * 3 bytes, rows from the top) into `out`, encoded once; `out` keeps
// its room, so a caller that makes many pictures reuses it. Throws
// std::runtime_error when `rgb` is too small.
void encode_rgb_png(int width, int height, std::span<const std::uint8_t> rgb, std::vector<std::uint8_t>& out);

enum class IndexZero { kOpaque, kTransparent };

// A picture of palette indices (width * height bytes, rows from the top) and
// its palette (3 bytes, red, green and blue, for each colour used, at most
// 256) as the bytes of a PNG file; with kTransparent, index 0 is marked
// transparent. Throws std::runtime_error on bad input.
std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> palette,
                                             IndexZero zero = IndexZero::kOpaque);

// A PNG file read whole: a palette PNG as its indices and palette, as the
// file has them; any other as 8-bit red, green, blue and alpha.
struct PngPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint8_t> pixels;   // indexed: width * height indices; else width * height * 4 bytes
  std::vector<std::uint8_t> palette;  // indexed: red, green, blue for each entry
};

inline constexpr std::size_t kLargestPngPixels = std::size_t{1} << 24;

// Throws std::runtime_error with libpng's reason for a file that is not a
// PNG or is damaged, and for a picture of more than kLargestPngPixels.
PngPicture decode_png(std::span<const std::uint8_t> file);

}  // namespace trelk
