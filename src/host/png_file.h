#pragma once
// Writes an 8-bit RGB picture as a PNG file, with no time or text chunks, so
// that the same picture always gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace trelk {

// `rgb` holds width * height * 3 bytes, rows from the top. Throws
// std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgb);

// A picture of palette indices (width * height bytes, rows from the top) and
// its palette (3 bytes, red, green and blue, for each colour used, at most
// 256) as the bytes of a PNG file. Throws std::runtime_error on bad input.
std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> palette);

}  // namespace trelk
