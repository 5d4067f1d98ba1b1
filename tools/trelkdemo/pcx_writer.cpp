#include "pcx_writer.h"

namespace trelkdemo {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kRunMark = 0xC0;
constexpr int kLongestRun = 63;
constexpr std::uint8_t kPaletteMarker = 0x0C;

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> header(const Canvas& picture) {
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  bytes[0] = 0x0A;  // PCX
  bytes[1] = 5;     // version with a 256-colour palette
  bytes[2] = 1;     // run-length coded
  bytes[3] = 8;     // bits a pixel
  put16(bytes, 8, picture.width() - 1);
  put16(bytes, 10, picture.height() - 1);
  put16(bytes, 12, picture.width());  // the reader takes its size from here
  put16(bytes, 14, picture.height());
  bytes[65] = 1;  // planes
  put16(bytes, 66, picture.width());  // bytes a row: the pictures are 320 wide, no padding
  put16(bytes, 68, 1);  // colour palette
  return bytes;
}

// Runs never cross a row's end; a value from C0h up goes as a run of 1.
void code_row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
  for (int x = 0; x < width;) {
    int run = 1;
    while (x + run < width && run < kLongestRun && row[x + run] == row[x]) ++run;
    if (run > 1 || row[x] >= kRunMark) out.push_back(static_cast<std::uint8_t>(kRunMark | run));
    out.push_back(row[x]);
    x += run;
  }
}

}  // namespace

std::vector<std::uint8_t> pcx_file(const Canvas& picture, const DemoPalette& palette) {
  std::vector<std::uint8_t> bytes = header(picture);
  for (int y = 0; y < picture.height(); ++y) {
    code_row(picture.pixels().data() + static_cast<std::size_t>(y) * picture.width(), picture.width(), bytes);
  }
  bytes.push_back(kPaletteMarker);
  // 6-bit values to 8 bits, so that 63 becomes 255.
  for (const std::uint8_t v : palette.bytes()) bytes.push_back(static_cast<std::uint8_t>(v << 2 | v >> 4));
  return bytes;
}

}  // namespace trelkdemo
