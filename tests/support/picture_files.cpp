/*
 * Builds picture, sprite, frame and song data in memory and writes it as one bank into a test's
 * folder. Pictures pass from generated pixels through the run-length coder into a PCX file with a
 * palette made from the same seed. Sprites and frames are filled images joined as plain records,
 * and the song is serialized by the module code. All of it is fixed, so each call gives the same
 * bytes.
 */
#include "support/picture_files.h"

#include <algorithm>
#include <array>

#include "formats/module_file.h"

namespace trelk::testing {

namespace {

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::uint8_t> picture(std::uint16_t width, std::uint16_t height, std::uint8_t seed) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height);
  // Neighbouring pixels differ, as in 1, 2, ... 7, 1 for seed 1, so the coder finds no runs in
  // these pictures.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(seed + i % 7);
  return pcx_file(width, height, pcx_code(pixels, width), sample_palette(seed));
}

// One note of a flat sample at the start of a one-pattern song.
std::vector<std::uint8_t> one_note_song() {
  modfile::Module module;
  module.samples.assign(31, modfile::Sample{});
  module.samples[0].data.assign(2000, 40);
  std::array<std::uint8_t, 1024> pattern{};
  const auto cell = modfile::EncodeCell(1, 428, 0, 0);
  // The single cell takes the start of the pattern; the zeros after it are empty cells.
  std::copy(cell.begin(), cell.end(), pattern.begin());
  module.patterns.push_back(pattern);
  return modfile::Serialize(module, modfile::Form::kPacked);
}

}  // namespace

Image solid_image(std::uint16_t width, std::uint16_t height, std::uint8_t colour) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height, colour)};
}

std::vector<std::uint8_t> image_records(const std::vector<Image>& images) {
  std::vector<std::uint8_t> bytes;
  for (const Image& image : images) {
    // The offset is taken before the buffer grows, so the size words land in front of this image's
    // pixels.
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    put16(bytes, at, image.width);
    put16(bytes, at + 2, image.height);
    // The pixels go in as they are, even when there are fewer than width x height.
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
  }
  return bytes;
}

std::vector<std::uint8_t> pcx_file(std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& coded,
                                   const std::vector<std::uint8_t>& palette) {
  std::vector<std::uint8_t> bytes(128, 0);
  bytes[0] = 0x0A;  // manufacturer, version 5, run-length coded, 8 bits a pixel
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  // The window fields hold the last column and row, not the size: 320 x 200 is stored as 319 and
  // 199.
  put16(bytes, 8, static_cast<std::uint16_t>(width - 1));
  put16(bytes, 10, static_cast<std::uint16_t>(height - 1));
  put16(bytes, 12, width);
  put16(bytes, 14, height);
  bytes[65] = 1;
  put16(bytes, 66, width);
  bytes.insert(bytes.end(), coded.begin(), coded.end());
  bytes.push_back(0x0C);
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  return bytes;
}

std::vector<std::uint8_t> pcx_code(const std::vector<std::uint8_t>& pixels, std::uint16_t width) {
  std::vector<std::uint8_t> coded;
  // A width of 0 would never move `row` on, so it gives no codes.
  for (std::size_t row = 0; width > 0 && row < pixels.size(); row += width) {
    const std::size_t end = std::min(pixels.size(), row + width);
    // Runs stop at `end`, so none crosses from one row into the next.
    for (std::size_t i = row; i < end;) {
      std::size_t run = 1;
      while (i + run < end && run < 63 && pixels[i + run] == pixels[i]) ++run;
      // A byte from C0h up would read as a count, so even a single one gets a count before it: C8h
      // becomes C1h C8h, three 05h become C3h 05h, and one 05h stays 05h.
      if (run > 1 || pixels[i] >= 0xC0) coded.push_back(static_cast<std::uint8_t>(0xC0 | run));
      coded.push_back(pixels[i]);
      i += run;
    }
  }
  return coded;
}

std::vector<std::uint8_t> sample_palette(std::uint8_t i) {
  std::vector<std::uint8_t> palette(768);
  for (int n = 0; n < 256; ++n) {
    palette[n * 3] = static_cast<std::uint8_t>(n);
    // The sum wraps at 256: entry 255 of palette 2 has 1 here.
    palette[n * 3 + 1] = static_cast<std::uint8_t>(n + i);
    palette[n * 3 + 2] = static_cast<std::uint8_t>(255 - n);
  }
  return palette;
}

std::vector<Member> picture_members() {
  std::vector<Image> sprites;
  for (int k = 0; k < 39; ++k) sprites.push_back(solid_image(static_cast<std::uint16_t>(3 + k % 4), 5, 200));
  // Sprites 36 and 37 get sizes and colours of their own; the others are 3 to 6 wide and 5 high.
  sprites[36] = solid_image(40, 10, 201);
  sprites[37] = solid_image(30, 12, 202);
  std::vector<Image> frames;
  // The first 32 frames are empty and take only their four size bytes; each later one takes 4 + 24
  // = 28.
  for (int k = 0; k < 128; ++k) frames.push_back(solid_image(k < 32 ? 0 : 4, k < 32 ? 0 : 6, 203));
  return {
      {"GOVER.PCX", picture(32, 20, 1)},    {"STARS.PCX", picture(320, 200, 2)},   {"TERMINAL.PCX", picture(16, 16, 3)},
      {"TOP5.BBK", image_records(sprites)}, {"TRELK1.JFT", image_records(frames)}, {"HISCORE.4MD", one_note_song()},
  };
}

void write_picture_bank(const TempDir& dir) { dir.write("trelk.-0", bank_bytes(picture_members())); }

}  // namespace trelk::testing
