#pragma once
// PCX files as bytes, for the tools: the file that the program reads, and
// the picture that it shows of a file. The program's loader (pcx.*) reads
// the width and height at 12 and 14, the coded rows from 128 and the palette
// from the last 768 bytes; nothing else of the header.
//
//   offset  size  written as
//   0          4  0Ah, version 5, run-length coded, 8 bits a pixel
//   4          8  the window: first column and row (0), last column and row
//   12         4  the width and the height, which the program reads
//   65         1  planes: 1
//   66         2  bytes a row: the width, with no padding byte
//   68         2  palette info: colour
//   128        .  each row run-length coded on its own; then 0Ch
//   size-768 768  the palette, red, green, blue, 8 bits each
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelk::pcxfile {

inline constexpr std::size_t kHeaderBytes = 128;
inline constexpr std::size_t kPaletteBytes = 768;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

using Palette8 = std::array<std::uint8_t, kPaletteBytes>;

struct Picture {
  int width = 0;                     // 1 to 65535
  int height = 0;                    // 1 to 65535
  std::vector<std::uint8_t> pixels;  // width x height colour numbers, rows from the top
  Palette8 palette{};
};

// The whole file. Runs never cross a row's end; a colour from C0h up goes as
// a run of 1.
std::vector<std::uint8_t> Encode(const Picture& picture);

// The header fields that the program does not read but other readers do.
struct Header {
  std::uint16_t width = 0;  // the fields the program reads
  std::uint16_t height = 0;
  int window_width = 0;  // from the window fields, last minus first plus 1
  int window_height = 0;
  std::uint8_t bits = 0;  // bits a pixel in a plane
  std::uint8_t planes = 0;
};

struct Shown {
  Header header;
  // What the program shows inside the picture's own size, cut to the screen:
  // min(width, 320) x min(height, 200), and the palette as the file stores it.
  Picture picture;
  bool data_ended = false;  // the coded rows ran out before the last row
};

inline constexpr std::uint8_t kRunMark = 0xC0;  // b AND C0h = C0h: a run of (b AND 3Fh) of the next byte
inline constexpr std::uint8_t kRunCount = 0x3F;

struct RowEnd {
  int x = 0;         // the pixels counted, from 0; a run past the width counts whole
  bool more = true;  // false when the data ended inside the row
};

// One row as the program's loader decodes it: bytes from `next(byte)`
// (false once the data has ended) until `width` pixels are counted; the
// pixels that fall inside `row` are stored there.
template <typename Next>
RowEnd DecodeRow(Next& next, int width, std::span<std::uint8_t> row) {
  const auto keep = static_cast<int>(row.size());
  RowEnd end;
  while (end.x < width) {
    std::uint8_t b = 0;
    if (!(end.more = next(b))) break;
    int count = 1;
    if ((b & kRunMark) == kRunMark) {
      count = b & kRunCount;
      if (!(end.more = next(b))) break;
    }
    if (end.x < keep) std::fill(row.begin() + end.x, row.begin() + std::min(end.x + count, keep), b);
    end.x += count;
  }
  return end;
}

// The picture that the program shows of `file`: rows decoded as its loader
// decodes them, each taking exactly `width` pixels, through its 2048-byte
// buffer. Nothing, with the reason in `error`, for a file too short to hold a
// header and a palette or whose size fields say 0.
std::optional<Shown> Decode(std::span<const std::uint8_t> file, std::string& error);

}  // namespace trelk::pcxfile
