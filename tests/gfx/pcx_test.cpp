/*
 * Builds small PCX files, loads them through the bank into video memory and compares pixels,
 * palettes and bank registers with what the decoding rules give. Loading clears the screen area of
 * page 0, sets the palette and decodes row by row: bytes below C0h are single pixels, others give
 * a run count and take the next byte as its value. The cases cover what happens where runs, rows,
 * the screen, the file or the read buffer end.
 */
#include "gfx/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/graphics_rig.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::pcx_code;
using testing::pcx_file;
using testing::sample_palette;

std::vector<std::uint8_t> pattern(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height);
  // Values run from 1 to 250, so a picture pixel is never mistaken for the 0 of the cleared page.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(1 + (i * 7) % 250);
  return pixels;
}

// Loads a picture member into page 0, after filling both pages with EEh.
struct Loaded {
  explicit Loaded(std::vector<std::uint8_t> file, SettingsRecord settings = {})
      : rig({.members = {{"PIC.PCX", std::move(file)}}, .settings = settings}) {
    // Both pages get a value that clearing would replace, so untouched memory can be recognised.
    // Page 1 is then selected for writing and display, so that a test sees LoadPcx switch to page
    // 0 by itself.
    for (int page : {1, 0}) {
      rig.video.SetWritePage(static_cast<std::uint8_t>(page));
      const auto all = rig.machine.memory().write_span(testing::kWindow, testing::kPageBytes);
      std::fill(all.begin(), all.end(), std::uint8_t{0xEE});
    }
    rig.video.SetWritePage(1);
    rig.video.SetDisplayPage(1);
    rig.pcx.LoadPcx("pic.pcx");
  }
  std::uint8_t at(int x, int y) { return rig.screen(x, y); }
  GraphicsRig rig;
};

TEST(Pcx, FullScreenPictureGoesToPageZeroWithItsPalette) {
  const auto pixels = pattern(320, 200);
  Loaded loaded(pcx_file(320, 200, pcx_code(pixels, 320), sample_palette(9)));
  GraphicsRig& rig = loaded.rig;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(rig.vram(0, i), pixels[i]) << "pixel " << i % 320 << "," << i / 320;
  }
  // Offset 64000 is 320 * 200, the first byte after the visible screen; still holding EEh, it
  // shows that the clearing stops there too.
  EXPECT_EQ(rig.vram(0, 64000), 0xEE) << "nothing past the picture";
  EXPECT_EQ(rig.vram(1, 0), 0xEE) << "page 1 untouched";
  EXPECT_EQ(rig.machine.vga().write_bank(), 0);
  EXPECT_EQ(rig.machine.vga().display_start(), 0u);
  Palette expected{};
  const auto source = sample_palette(9);
  // The DAC takes six bits per colour, so the file's 0 to 255 become 0 to 63. The three palettes
  // in memory and the DAC must agree.
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(source[i] >> 2);
  EXPECT_EQ(rig.video.CurrentPalette, expected);
  EXPECT_EQ(rig.video.TargetPalette, expected);
  EXPECT_EQ(rig.video.WorkingPalette, expected);
  EXPECT_EQ(rig.dac(), expected);
}

TEST(Pcx, PaletteBytesLoseTheirTwoLowBits) {
  std::vector<std::uint8_t> palette(768, 0);
  palette[0] = 0;
  palette[1] = 3;
  palette[2] = 4;
  palette[3] = 255;
  Loaded loaded(pcx_file(1, 1, {5}, palette));
  const Palette dac = loaded.rig.dac();
  EXPECT_EQ(std::vector<std::uint8_t>(dac.begin(), dac.begin() + 4), (std::vector<std::uint8_t>{0, 0, 1, 63}));
}

TEST(Pcx, ANegativeDeclaredSizeGivesAnEmptyPicture) {
  const auto file = pcx_file(2, 1, {5, 6}, sample_palette(3));
  // The palette lies 768 bytes before the end. For INT32_MIN + 767 that position is one below what
  // 32 bits can hold; it is the largest size for which the subtraction overflows.
  for (const std::int32_t declared : {-1, INT32_MIN, INT32_MIN + 767}) {
    GraphicsRig rig({.members = {{"PIC.PCX", file, declared}}});
    rig.pcx.LoadPcx("pic.pcx");
    EXPECT_EQ(rig.dac(), Palette{}) << declared;
    EXPECT_EQ(rig.screen(0, 0), 0) << declared;
  }
}

TEST(Pcx, GreyDisplayGreysThePictureBeforeItIsDecoded) {
  SettingsRecord settings;
  settings.GreyDisplay = 1;
  std::vector<std::uint8_t> palette(768, 0);
  palette[3] = 252;  // entry 1 red
  Loaded loaded(pcx_file(1, 1, {1}, palette), settings);
  // Red 252 becomes 63 after the shift, and its grey value is 19. Index 5 is the blue of the same
  // entry, which was 0 before, so it shows that the grey goes into the other components too.
  EXPECT_EQ(loaded.rig.dac()[3], 19);
  EXPECT_EQ(loaded.rig.dac()[5], 19);
  EXPECT_EQ(loaded.rig.video.TargetPalette[3], 19) << "fades work on the grey values";
}

TEST(Pcx, RunsAndSinglePixels) {
  struct Case {
    const char* what;
    std::uint16_t width;
    std::vector<std::uint8_t> coded;
    std::vector<std::uint8_t> row;  // what row 0 then holds from x = 0
  };
  // A run's count is its byte less C0h: C5h is 5 pixels, C1h is 1, C0h is none but still uses up
  // the value byte after it. BFh is the highest value that can stand alone as a pixel.
  const Case cases[] = {
      {"C0h takes the next byte and writes nothing", 3, {0xC0, 0x09, 0x01, 0x02, 0x03}, {1, 2, 3, 0}},
      {"BFh is a pixel", 2, {0xBF, 0xC2, 0x07}, {0xBF, 7, 7, 0}},
      {"a run of 1 carries a value from C0h up", 2, {0xC1, 0xC5, 0x04}, {0xC5, 4, 0}},
      {"a run past the width of a narrow row stays on the row", 3, {0xC5, 0x06}, {6, 6, 6, 6, 6, 0}},
  };
  for (const Case& c : cases) {
    Loaded loaded(pcx_file(c.width, 1, c.coded, sample_palette(0)));
    for (std::size_t x = 0; x < c.row.size(); ++x) EXPECT_EQ(loaded.at(int(x), 0), c.row[x]) << c.what << ", x " << x;
  }
}

TEST(Pcx, RunByteFFhWrites63Pixels) {
  // FFh less C0h is 63, the longest run one byte can give, so columns 0 to 62 are filled.
  Loaded loaded(pcx_file(63, 1, {0xFF, 0x21}, sample_palette(0)));
  EXPECT_EQ(loaded.at(62, 0), 0x21);
  EXPECT_EQ(loaded.at(63, 0), 0);
}

TEST(Pcx, ExcessOfARunLandsOnTheNextRowWhichItsOwnDecodingOverwrites) {
  // Width 300: row 0 ends with a run of 40, 20 past the row's end.
  std::vector<std::uint8_t> coded;
  for (int i = 0; i < 280; ++i) coded.push_back(1);
  coded.insert(coded.end(), {0xE8, 0x05});  // 40 x 5
  for (int i = 0; i < 10; ++i) coded.push_back(2);
  // F2h less C0h is 50, so the 3s take columns 10 to 59 and the 240 fours go on to column 299. In
  // row 0 the run of 40 starts at column 280 and reaches 319.
  coded.insert(coded.end(), {0xF2, 0x03});  // row 1: 10 x 2, then 50 x 3 (10 past the end)
  for (int i = 0; i < 240; ++i) coded.push_back(4);
  Loaded loaded(pcx_file(300, 2, coded, sample_palette(0)));
  EXPECT_EQ(loaded.at(299, 0), 5);
  EXPECT_EQ(loaded.at(300, 0), 5) << "the excess is written, past the picture's width";
  EXPECT_EQ(loaded.at(319, 0), 5);
  EXPECT_EQ(loaded.at(0, 1), 2) << "row 1 overwrote row 0's excess";
  EXPECT_EQ(loaded.at(59, 1), 3);
  EXPECT_EQ(loaded.at(60, 1), 4);
  EXPECT_EQ(loaded.at(299, 1), 4);
  EXPECT_EQ(loaded.at(0, 2), 0) << "row 1 ran past its end only inside its own row";
}

TEST(Pcx, ExcessOfTheLastRowShowsOnTheRowBelowThePicture) {
  std::vector<std::uint8_t> coded(310, 1);
  // The 310 single pixels leave 10 columns, and the other 10 pixels of the run go on in memory to
  // columns 0 to 9 of row 1. With a height of 1 no later row overwrites them.
  coded.insert(coded.end(), {0xD4, 0x09});  // 20 x 9: 10 past the end of the last row
  Loaded loaded(pcx_file(320, 1, coded, sample_palette(0)));
  EXPECT_EQ(loaded.at(319, 0), 9);
  EXPECT_EQ(loaded.at(9, 1), 9);
  EXPECT_EQ(loaded.at(10, 1), 0);
}

TEST(Pcx, SmallPictureLeavesTheRestOfTheClearedPageAtZero) {
  Loaded loaded(pcx_file(2, 2, {1, 2, 3, 4}, sample_palette(0)));
  EXPECT_EQ(loaded.at(1, 1), 4);
  EXPECT_EQ(loaded.at(2, 0), 0);
  EXPECT_EQ(loaded.at(0, 2), 0);
  EXPECT_EQ(loaded.at(319, 199), 0);
}

TEST(Pcx, PicturesLargerThanTheScreenAreCutToIt) {
  struct Case {
    const char* what;
    std::uint16_t width;
    std::uint16_t height;
  };
  const Case cases[] = {{"wider", 400, 20}, {"taller", 50, 260}, {"both", 700, 300}};
  for (const Case& c : cases) {
    const auto pixels = pattern(c.width, c.height);
    Loaded loaded(pcx_file(c.width, c.height, pcx_code(pixels, c.width), sample_palette(0)));
    bool same = true;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // The index uses the picture's full width: columns past 319 are not shown, but their data
        // must still be consumed for the next row to start in the right place.
        const std::uint8_t want = (x < c.width && y < c.height) ? pixels[std::size_t(y) * c.width + x] : 0;
        if (loaded.at(x, y) != want) same = false;
      }
    }
    EXPECT_TRUE(same) << c.what;
    EXPECT_EQ(loaded.rig.vram(0, 64000), 0xEE) << c.what << ": nothing below the screen";
    EXPECT_EQ(loaded.rig.vram(0, 0xFFFF), 0xEE) << c.what;
    EXPECT_EQ(loaded.rig.vram(1, 0), 0xEE) << c.what;
  }
}

TEST(Pcx, HeightZeroDrawsNothingAndAShortFileStopsWhereItEnds) {
  Loaded empty(pcx_file(320, 0, std::vector<std::uint8_t>(500, 7), sample_palette(0)));
  EXPECT_EQ(empty.at(0, 0), 0);

  // No palette behind the data: one row of pixels, then only runs of count
  // 0, so that the buffer's stale bytes after the last refill would repeat
  // them for ever.
  std::vector<std::uint8_t> file(128, 0);
  file[12] = 0x40;  // width 320
  file[13] = 0x01;
  file[14] = 200;
  file.insert(file.end(), 320, 0x11);
  // These are read in pairs, a run of count 0 and its value byte, so they use up the data without
  // adding a pixel, and row 1 stays at 0. The header asks for 200 rows, so the load has to end
  // with the file.
  file.insert(file.end(), 2048, 0xC0);
  Loaded cut(file);
  EXPECT_EQ(cut.at(319, 0), 0x11);
  EXPECT_EQ(cut.at(0, 1), 0);
}

TEST(Pcx, DecodingReadsTheMemberThroughTwoKilobyteBuffers) {
  // Pixel data of exactly 4096 + 3 bytes: the refills come at 2048 and 4096.
  const std::uint16_t width = 320;
  std::vector<std::uint8_t> pixels(std::size_t{width} * 13);
  // Values stay below C0h and neighbours differ, so each pixel is coded as one byte and 13 rows
  // give 4160 bytes. The pattern repeats every 192 bytes, which does not divide 2048, so a buffer
  // skipped or read twice would show.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 0xC0);
  const auto coded = pcx_code(pixels, width);
  ASSERT_EQ(coded.size(), pixels.size()) << "no runs in this picture";
  Loaded loaded(pcx_file(width, 13, coded, sample_palette(0)));
  for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(loaded.rig.vram(0, i), pixels[i]) << i;
}

}  // namespace
}  // namespace trelk
