#pragma once
// The graphics files of the bank built byte by byte for tests: PCX pictures,
// sprite banks and frame sets (records of width, height and pixels), and a
// small bank with every member the program loads, the music too.
#include <cstdint>
#include <vector>

#include "support/bank_builder.h"
#include "support/temp_dir.h"

namespace trelk::testing {

struct Image {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> pixels;  // row by row; may be shorter than width x height
};

// An image filled with one colour.
Image solid_image(std::uint16_t width, std::uint16_t height, std::uint8_t colour);

// Records back to back, as a sprite bank or a frame set holds them.
std::vector<std::uint8_t> image_records(const std::vector<Image>& images);

// A PCX file: 128 header bytes with the size in the resolution fields (12, 14),
// the coded pixels, then the 768 palette bytes (8-bit values) after a 0Ch marker.
std::vector<std::uint8_t> pcx_file(std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& coded,
                                   const std::vector<std::uint8_t>& palette);
// Run-length codes `pixels` row by row: runs of up to 63, bytes from C0h up as runs of 1.
std::vector<std::uint8_t> pcx_code(const std::vector<std::uint8_t>& pixels, std::uint16_t width);
// Palette `i` of 256: entry n is (n, n + i, 255 - n) in 8 bits.
std::vector<std::uint8_t> sample_palette(std::uint8_t i);

// GOVER.PCX, STARS.PCX, TERMINAL.PCX (small pictures), TOP5.BBK (39 sprites),
// TRELK1.JFT (128 frames) and HISCORE.4MD (one note).
std::vector<Member> picture_members();
// trelk.-0 with those members in `dir`.
void write_picture_bank(const TempDir& dir);

}  // namespace trelk::testing
