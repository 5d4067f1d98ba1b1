#pragma once
// The files trelkart reads and writes. Every failure throws Failure
// (kExitFailed) with a message that names the file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "formats/png_file.h"
#include "gfx/pcx_file.h"
#include "system/failure.h"

namespace trelk::art {

using Bytes = std::vector<std::uint8_t>;
using trelk::pcxfile::Palette8;

// Above any picture, sprite bank or frame set the program can hold and any
// PNG of them, so that a device or a huge file is refused, not read on and on.
inline constexpr std::size_t kLargestInput = std::size_t{64} << 20;

Bytes read_file(const std::filesystem::path& path);
// Beside under a fresh name and moved over when whole, never through a link.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A palette of a picture file, in 8-bit values: all 256 entries of a PCX
// file, the entries of an indexed PNG (the rest 0).
struct FilePalette {
  Palette8 values{};
  std::size_t entries = 256;
};

// A PNG picture, as decode_png reads it.
trelk::PngPicture read_png(const std::filesystem::path& path);

// The palette of a PCX file (its last 768 bytes) or of an indexed PNG.
FilePalette read_palette(const std::filesystem::path& path);

}  // namespace trelk::art
