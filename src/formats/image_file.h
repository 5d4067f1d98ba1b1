#pragma once
// Sprite banks (.bbk) and frame sets (.jft) as bytes, for the tools: image
// records back to back with nothing before, between or after them, each a
// 16-bit width, a 16-bit height (little-endian) and width x height colour
// numbers row by row, 0 transparent. The program's loaders (sprites.*,
// frames.*) stop at a record whose 4 + width x height does not fit in 16 bits.
#include <cstdint>
#include <span>
#include <vector>

namespace trelk::imagefile {

inline constexpr std::size_t kRecordHeader = 4;
inline constexpr std::size_t kLargestRecord = 0xFFFF;  // 4 + width x height, in 16 bits

struct Image {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height
};

struct Parsed {
  std::vector<Image> images;    // every whole record from the start
  std::size_t whole_bytes = 0;  // what they take; less than the file's size when it ends inside a record
};

Parsed Parse(std::span<const std::uint8_t> file);
void Append(std::vector<std::uint8_t>& file, const Image& image);
std::vector<std::uint8_t> Serialize(std::span<const Image> images);

}  // namespace trelk::imagefile
