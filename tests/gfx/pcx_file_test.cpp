// What the tools say the program shows of a PCX file, against what the
// program's loader puts on the screen, on files that test its rules.
#include "gfx/pcx_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/graphics_rig.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::pcx_code;
using testing::pcx_file;
using testing::sample_palette;

// Runs through 150 values. From 1 they end at 150, below C0h, so as coded data each byte is one
// pixel and none starts a run.
Bytes counting(std::size_t count, std::uint8_t first = 1) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i % 150);
  return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(PcxFile, DecodeShowsWhatTheLoaderPutsOnTheScreen) {
  struct Case {
    const char* what;
    std::uint16_t width, height;
    Bytes coded;
  };
  // CFh is a run of 15 on a row of 10: the row ends with that run, and the next begins with the
  // byte after it. In the zero-count case C0h 5 and C0h 6 write nothing, then 63 + 7 pixels make
  // row 0, and C1h C2h is one pixel of value C2h, followed by 69 more for row 1.
  const Case cases[] = {
      {"a run across the end of a narrow row", 10, 4, joined({{0xCF, 7}, counting(35)})},
      {"a run across the end of a full row", 320, 3, joined({counting(300), {0xFF, 9}, counting(600)})},
      {"wider than the screen", 330, 3, pcx_code(counting(990), 330)},
      {"taller than the screen", 4, 210, pcx_code(counting(840), 4)},
      {"zero-count runs and FFh", 70, 2,
       joined({{0xC0, 5, 0xC0, 6, 0xFF, 3}, counting(7), {0xC1, 0xC2}, counting(69)})},
      // 2048 bytes, then 100 and the palette: the loader's buffer keeps the rest of its first fill.
      {"data that ends early", 320, 200, counting(2048 + 100)},
  };
  for (const Case& c : cases) {
    const Bytes file = pcx_file(c.width, c.height, c.coded, sample_palette(4));
    testing::GraphicsRig rig({.members = {{"PIC.PCX", file}}});
    rig.pcx.LoadPcx("pic.pcx");
    std::string error;
    const auto shown = pcxfile::Decode(file, error);
    ASSERT_TRUE(shown) << c.what << ": " << error;
    const pcxfile::Picture& p = shown->picture;
    ASSERT_EQ(p.width, std::min<int>(c.width, 320)) << c.what;
    ASSERT_EQ(p.height, std::min<int>(c.height, 200)) << c.what;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        ASSERT_EQ(p.pixels[static_cast<std::size_t>(y) * p.width + x], rig.screen(x, y))
            << c.what << " at " << x << "," << y;
      }
    }
    // Decode gives the file's last 768 bytes as they stand, not cut down to the DAC's six bits.
    EXPECT_TRUE(std::equal(p.palette.begin(), p.palette.end(), file.end() - 768)) << c.what;
    EXPECT_EQ(shown->data_ended, std::string(c.what) == "data that ends early") << c.what;
  }
}

TEST(PcxFile, EncodedPictureDecodesToItself) {
  pcxfile::Picture picture{31, 5, counting(31 * 5, 0xB8), {}};
  picture.palette[767] = 9;
  // Three equal pixels within row 1 make a run possible. Counting from B8h also brings in single
  // values from C0h up, which would be read as run codes if written bare.
  picture.pixels[40] = picture.pixels[41] = picture.pixels[42] = 0xC3;
  std::string error;
  const auto shown = pcxfile::Decode(pcxfile::Encode(picture), error);
  ASSERT_TRUE(shown) << error;
  EXPECT_EQ(shown->picture.pixels, picture.pixels);
  EXPECT_EQ(shown->picture.palette, picture.palette);
  EXPECT_EQ(shown->header.window_width, 31);
  EXPECT_EQ(shown->header.window_height, 5);
  EXPECT_FALSE(shown->data_ended);
}

TEST(PcxFile, DecodeRefusesWhatShowsNothing) {
  std::string error;
  // One byte short of a 128-byte header plus a 768-byte palette.
  EXPECT_FALSE(pcxfile::Decode(Bytes(128 + 767, 0), error));
  EXPECT_NE(error.find("too short"), std::string::npos) << error;
  Bytes zero_size = pcx_file(1, 1, {5}, sample_palette(1));
  // Byte 12 is the low byte of the width and the high byte is already 0, so the header now gives a
  // width of 0.
  zero_size[12] = 0;
  EXPECT_FALSE(pcxfile::Decode(zero_size, error));
  EXPECT_NE(error.find("say 0x1"), std::string::npos) << error;
}

}  // namespace
}  // namespace trelk
