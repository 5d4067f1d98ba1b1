#pragma once
// What a --record folder holds, read back: the lines of frames.tsv and the
// pictures they name.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trelk::testing {

struct RecordedFrame {
  std::int64_t ms = 0;
  std::string crc32;
  std::string file;
};

// The lines of DIR/frames.tsv after its heading.
std::vector<RecordedFrame> recorded_frames(const std::filesystem::path& dir);

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top; empty when the file could not be read
  bool colour_mapped = false;     // the file holds palette indices
  int colours = 0;                // the entries of its palette
  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

RgbPicture read_png(const std::filesystem::path& path);

// The picture of DIR shown last before `ms`; empty when none was.
RgbPicture shown_before(const std::filesystem::path& dir, std::int64_t ms);

// The little-endian 32-bit word at `at` (a WAV header's sizes).
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at);

// Waits up to `limit` for `path` to exist, as a running program writes it.
bool file_appears(const std::filesystem::path& path, std::chrono::milliseconds limit);

}  // namespace trelk::testing
