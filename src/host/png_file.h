#pragma once
// Writes an 8-bit RGB picture as a PNG file, with no time or text chunks, so
// that the same picture always gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <span>

namespace trelk {

// `rgb` holds width * height * 3 bytes, rows from the top. Throws
// std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace trelk
