/*
 * Exercises sprite drawing, scaling, rectangle and block copies and the loading of sprite banks
 * against an emulated machine. Sprites are numbered images, so a wrong pixel also shows which
 * source column or row was taken. Plain draws are compared with the whole screen; scaled draws
 * mostly go to a heap canvas with guard bytes, where a write outside the destination would show.
 * The bank tests pack image records into an archive member, load it, and compare the sprite table,
 * the records in memory and the heap's top with what the file held.
 */
#include "gfx/sprites.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "gfx/image_blit.h"
#include "support/graphics_rig.h"
#include "support/message_end.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::image_records;
using testing::solid_image;

// Different from 0, so a transparent pixel that was written after all would show up.
constexpr std::uint8_t kBackground = 0xEE;

// Pixel (column, row) of a numbered image: 1 + column + width x row, 0 at
// the columns listed as holes.
Image numbered(std::uint16_t width, std::uint16_t height) {
  Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height)};
  // The values run from 1 to 250 and then repeat, so no pixel is transparent by accident. Tests
  // that need holes set pixels to 0 afterwards.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(1 + i % 250);
  return image;
}

std::uint8_t pixel(const Image& image, int column, int row) {
  return image.pixels[std::size_t(row) * image.width + column];
}

// Example: {0, 2, 2, 50, 3, 0} means that screen columns 0 and 1 show sprite columns 2 and 3, and
// rows 50 to 52 show sprite rows 0 to 2.
struct Drawn {
  int screen_x, columns, sprite_x;  // columns of the screen from screen_x on show the sprite's from sprite_x on
  int screen_y, rows, sprite_y;
};

// The whole page against what should be there: the background, and `drawn`
// when it is given.
::testing::AssertionResult screen_shows(GraphicsRig& rig, const Image& sprite, const Drawn* drawn) {
  // All 64000 pixels are compared, so a stray write far from the sprite fails as well. The first
  // difference in reading order is reported.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      std::uint8_t want = kBackground;
      if (drawn && x >= drawn->screen_x && x < drawn->screen_x + drawn->columns && y >= drawn->screen_y &&
          y < drawn->screen_y + drawn->rows) {
        want = pixel(sprite, drawn->sprite_x + x - drawn->screen_x, drawn->sprite_y + y - drawn->screen_y);
      }
      if (rig.screen(x, y) != want) {
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << ": " << int(rig.screen(x, y)) << " instead of " << int(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A sprite whose last column falls on screen column 0 is dropped whole, though one column would be
// visible: width 4 at x = -3 ends at 0 and draws nothing, while x = -2 ends at 1 and draws two
// columns. Rows behave the same at the top. The right and bottom edges have no such exception; at
// x = 317 the columns 317 to 319 are drawn.
TEST(DrawSprite, ClipsToTheScreenWithTheLeftAndTopEdgeTestsIncludingZero) {
  struct Case {
    const char* what;
    std::int16_t x, y;
    bool drawn;
    Drawn where;
  };
  const Image sprite = numbered(4, 3);
  const Case cases[] = {
      {"last column on 319, last row on 199: whole", 316, 197, true, {316, 4, 0, 197, 3, 0}},
      {"one further right: last column cut", 317, 197, true, {317, 3, 0, 197, 3, 0}},
      {"one further down: last row cut", 316, 198, true, {316, 4, 0, 198, 2, 0}},
      {"top-left corner: whole", 0, 0, true, {0, 4, 0, 0, 3, 0}},
      {"last column on 0: not drawn", -3, 50, false, {}},
      {"last two columns on 0 and 1", -2, 50, true, {0, 2, 2, 50, 3, 0}},
      {"last row on 0: not drawn", 50, -2, false, {}},
      {"last two rows on 0 and 1", 50, -1, true, {50, 4, 0, 0, 2, 1}},
      {"both edges at once", -1, -1, true, {0, 3, 1, 0, 2, 1}},
      {"wholly left", -10, 50, false, {}},
      {"wholly right", 320, 50, false, {}},
      {"wholly above", 50, -30, false, {}},
      {"wholly below", 50, 200, false, {}},
  };
  for (const Case& c : cases) {
    // A new rig for every case, since the comparison expects nothing but background around this
    // one sprite.
    GraphicsRig rig;
    rig.fill_page(0, kBackground);
    rig.sprites.DrawSprite(rig.place(sprite), SpriteUnit::kScreen, c.x, c.y, 320);
    EXPECT_TRUE(screen_shows(rig, sprite, c.drawn ? &c.where : nullptr)) << c.what;
  }
}

TEST(DrawSprite, WiderThanTheScreenFromTheLeftCoversAllColumns) {
  const Image sprite = numbered(400, 2);
  GraphicsRig rig;
  rig.fill_page(0, kBackground);
  rig.sprites.DrawSprite(rig.place(sprite), SpriteUnit::kScreen, -40, 10, 320);
  // At x = -40 the 400 columns reach from -40 to 359, so both sides are cut at once and sprite
  // columns 40 to 359 remain.
  const Drawn all{0, 320, 40, 10, 2, 0};
  EXPECT_TRUE(screen_shows(rig, sprite, &all));
}

TEST(DrawSprite, ColourZeroAndEmptySpritesLeaveTheScreenAlone) {
  Image holes = numbered(3, 2);
  // Column 1 of row 0 becomes a hole: the background must show through at (6, 5), with the
  // neighbours 1 and 3 drawn on both sides.
  holes.pixels[1] = 0;
  GraphicsRig rig;
  rig.fill_page(0, kBackground);
  rig.sprites.DrawSprite(rig.place(holes), SpriteUnit::kScreen, 5, 5, 320);
  EXPECT_EQ(rig.screen(5, 5), 1);
  EXPECT_EQ(rig.screen(6, 5), kBackground);
  EXPECT_EQ(rig.screen(7, 5), 3);

  // One sprite that is transparent throughout, one without columns and one without rows.
  for (const Image& nothing : {solid_image(6, 6, 0), solid_image(0, 5, 0), solid_image(5, 0, 0)}) {
    GraphicsRig other;
    other.fill_page(0, kBackground);
    other.sprites.DrawSprite(other.place(nothing), SpriteUnit::kScreen, 0, 0, 320);
    // A null sprite pointer must draw nothing either.
    other.sprites.DrawSprite(FarPtr{}, SpriteUnit::kScreen, 0, 0, 320);
    EXPECT_TRUE(screen_shows(other, nothing, nullptr)) << nothing.width << "x" << nothing.height;
  }
}

// A 32000-byte destination in the heap with guard bytes on both sides.
struct Canvas {
  static constexpr std::uint16_t kGuard = 64;
  static constexpr std::uint8_t kGuardByte = 0xAB;
  Canvas(GraphicsRig& rig, std::uint16_t width, std::uint16_t height)
      : rig(rig),
        width(width),
        height(height),
        block(rig.machine.run_time().get_mem(std::uint32_t{width} * height + 2 * kGuard)) {
    // The drawing area gets the guard byte too, not just the two borders. Tests rely on this: a
    // canvas pixel that still reads kGuardByte was not drawn.
    for (std::uint32_t i = 0; i < std::uint32_t{width} * height + 2 * kGuard; ++i) {
      rig.machine.memory().write8(Advance(block, i), kGuardByte);
    }
  }
  // The area starts behind the front guard, and this is the pointer to hand to the drawing code.
  FarPtr area() const { return Advance(block, kGuard); }
  std::uint8_t at(int x, int y) const {
    return rig.machine.memory().read8(Advance(area(), std::uint32_t(y) * width + x));
  }
  // Looks at the 64 bytes before the area and the 64 behind it; a write that lands further away is
  // not noticed here.
  bool guards_intact() const {
    for (std::uint32_t i = 0; i < kGuard; ++i) {
      if (rig.machine.memory().read8(Advance(block, i)) != kGuardByte) return false;
      if (rig.machine.memory().read8(Advance(area(), std::uint32_t{width} * height + i)) != kGuardByte) return false;
    }
    return true;
  }
  // Held by reference, so the rig has to outlive the canvas.
  GraphicsRig& rig;
  std::uint16_t width, height;
  FarPtr block;
};

TEST(DrawSpriteScaled, OutputPixelShowsTheSourcePixelOfTheFixedPointStep) {
  struct Case {
    std::int16_t percent;
    int out_width, out_height;
  };
  // Output sizes are cut to whole pixels: at 98 percent, 20 x 14 gives 19.6 x 13.72 and so 19 x
  // 13.
  const Image sprite = numbered(20, 14);
  for (const Case& c : {Case{100, 20, 14}, Case{50, 10, 7}, Case{98, 19, 13}, Case{36, 7, 5}, Case{150, 30, 21}}) {
    GraphicsRig rig;
    Canvas canvas(rig, 320, 100);
    rig.sprites.DrawSpriteScaled(rig.place(sprite), canvas.area(), 3, 4, 320, 100, c.percent);
    // The step is 100 / percent in 16.16 fixed point, since 6553600 is 100 x 65536. The division
    // drops its remainder, and this shows in the pixels: at 150 percent the step is 43690, and
    // output column 3 takes 131070 >> 16 = source column 1, where exact arithmetic would give 2.
    const std::int64_t step = 6553600 / c.percent;
    for (int i = 0; i < c.out_height; ++i) {
      for (int j = 0; j < c.out_width; ++j) {
        ASSERT_EQ(canvas.at(3 + j, 4 + i), pixel(sprite, int(j * step >> 16), int(i * step >> 16)))
            << c.percent << "%, output " << j << "," << i;
      }
    }
    // The pixels just right of and just below the output must be untouched, which pins its size
    // from the outside.
    EXPECT_EQ(canvas.at(3 + c.out_width, 4), Canvas::kGuardByte) << c.percent << "%: no column more";
    EXPECT_EQ(canvas.at(3, 4 + c.out_height), Canvas::kGuardByte) << c.percent << "%: no row more";
  }
}

// At 50 percent the step is exactly 2 x 65536, so no rounding is involved and output column j must
// come from source column 2j.
TEST(DrawSpriteScaled, HalfSizeTakesTheEvenRowsAndColumns) {
  const Image sprite = numbered(10, 10);
  GraphicsRig rig;
  Canvas canvas(rig, 320, 100);
  rig.sprites.DrawSpriteScaled(rig.place(sprite), canvas.area(), 0, 0, 320, 100, 50);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) EXPECT_EQ(canvas.at(j, i), pixel(sprite, 2 * j, 2 * i)) << j << "," << i;
  }
}

TEST(DrawSpriteScaled, FullSizeOnTheScreenEqualsTheUnscaledDraw) {
  Image sprite = numbered(9, 6);
  // Every fourth pixel is a hole, so the two routines are compared on transparency as well as on
  // position.
  for (std::size_t i = 0; i < sprite.pixels.size(); i += 4) sprite.pixels[i] = 0;
  GraphicsRig scaled;
  GraphicsRig plain;
  for (GraphicsRig* rig : {&scaled, &plain}) rig->fill_page(0, kBackground);
  scaled.sprites.DrawSpriteScaled(scaled.place(sprite), SpriteUnit::kScreen, 30, 40, 320, 200, 100);
  plain.sprites.DrawSprite(plain.place(sprite), SpriteUnit::kScreen, 30, 40, 320);
  for (std::size_t i = 0; i < 64000; ++i) ASSERT_EQ(scaled.vram(0, i), plain.vram(0, i)) << i;
}

// The size is calculated before anything is drawn: 10 columns at 9 percent are 90 / 100 = 0
// columns, and one row at 50 percent is 0 rows. For 200 columns at 200 percent the product 40000
// exceeds a signed 16-bit number, and nothing is drawn.
TEST(DrawSpriteScaled, DrawsNothingForNoPercentOrAnEmptyOutput) {
  struct Case {
    const char* what;
    Image sprite;
    std::int16_t percent;
  };
  const Case cases[] = {
      {"0 percent", numbered(10, 10), 0},
      {"negative percent", numbered(10, 10), -50},
      {"output narrower than a pixel", numbered(10, 10), 9},
      {"output lower than a pixel", numbered(200, 1), 50},
      {"percent x width beyond 16 bits", numbered(200, 2), 200},
      {"empty sprite", solid_image(0, 4, 7), 100},
  };
  for (const Case& c : cases) {
    GraphicsRig rig;
    Canvas canvas(rig, 320, 100);
    rig.sprites.DrawSpriteScaled(rig.place(c.sprite), canvas.area(), 0, 0, 320, 100, c.percent);
    // One flag gathers the guards and all 32000 area bytes, so a case fails once and not once per
    // pixel.
    bool untouched = canvas.guards_intact();
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 320; ++x) untouched = untouched && canvas.at(x, y) == Canvas::kGuardByte;
    }
    EXPECT_TRUE(untouched) << c.what;
  }
}

// The sprite's output is larger than the 40 x 10 canvas in the scaled cases. Cut off at the left
// and top, it must continue with the right source pixels and not start again from the sprite's
// corner.
TEST(DrawSpriteScaled, NeverWritesOutsideItsDestination) {
  struct Case {
    const char* what;
    std::int16_t x, y, percent;
    int first_x, first_y;  // the output pixel that lands on (0, 0), or -1 when nothing does
  };
  const Case cases[] = {
      {"past the right and bottom edges", 30, 8, 200, -1, -1},
      {"past the left and top edges", -5, -3, 200, 5, 3},
      {"wholly right", 40, 0, 100, -1, -1},
      {"wholly below", 0, 10, 100, -1, -1},
  };
  const Image sprite = numbered(30, 30);
  for (const Case& c : cases) {
    GraphicsRig rig;
    Canvas canvas(rig, 40, 10);
    rig.sprites.DrawSpriteScaled(rig.place(sprite), canvas.area(), c.x, c.y, 40, 10, c.percent);
    EXPECT_TRUE(canvas.guards_intact()) << c.what;
    if (c.first_x >= 0) {
      // At 200 percent the step is 32768. With the sprite at (-5, -3), canvas pixel (0, 0) is
      // output pixel (5, 3) and takes source pixel (2, 1); the far corner (39, 9) is output (44,
      // 12) and takes (22, 6).
      const std::int64_t step = 6553600 / c.percent;
      EXPECT_EQ(canvas.at(0, 0), pixel(sprite, int(c.first_x * step >> 16), int(c.first_y * step >> 16))) << c.what;
      EXPECT_EQ(canvas.at(39, 9), pixel(sprite, int((39 + c.first_x) * step >> 16), int((9 + c.first_y) * step >> 16)))
          << c.what;
    }
  }
}

TEST(DrawSpriteScaled, ReadsOnlyTheColumnsItDraws) {
  // A row of 65520 pixels does not fit in one segment behind the header; a
  // percent of 3000 gives an output 175 wide that takes only source columns 0 to 5.
  GraphicsRig rig;
  // The width of 175 is what 16 bits leave of the product: 65520 x 3000 wraps to 17536, and 17536
  // / 100 is 175. The single row becomes 30 rows.
  const Image sprite = numbered(65520, 1);
  Canvas canvas(rig, 320, 100);
  rig.sprites.DrawSpriteScaled(rig.place(sprite), canvas.area(), 0, 0, 320, 100, 3000);
  // The step is 2184 after truncation. Column 30 therefore still shows source column 0, as 30 x
  // 2184 = 65520 is just below 65536, and column 174 shows column 5.
  const std::int32_t step = 6'553'600 / 3000;
  for (int row : {0, 29}) {
    for (int x : {0, 29, 30, 174}) EXPECT_EQ(canvas.at(x, row), pixel(sprite, x * step >> 16, 0)) << x << "," << row;
  }
  EXPECT_EQ(canvas.at(175, 0), Canvas::kGuardByte);
  EXPECT_EQ(canvas.at(0, 30), Canvas::kGuardByte);
  EXPECT_TRUE(canvas.guards_intact());
}

TEST(Drawing, NoInputEndsTheRun) {
  GraphicsRig rig;
  Memory& memory = rig.machine.memory();
  // A header at the heap's end whose rows run across the edge of the video window.
  const FarPtr at_edge{0x9FFF, 0};
  memory.write16(at_edge, 320);
  memory.write16(Advance(at_edge, 2), 200);
  const FarPtr band = rig.machine.run_time().get_mem(320);
  // Only 16 bytes are left in this segment, while the cases using it ask for 640 and 100 bytes.
  const FarPtr segment_end{0x3000, 0xFFF0};
  // The cases run one after the other on the same rig, and what they leave on the screen is not
  // looked at. The only claim is that odd input throws nothing, ProgramExit included.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"sprite across the window edge", [&] { rig.sprites.DrawSprite(at_edge, SpriteUnit::kScreen, 0, 0, 320); }},
      {"scaled across the window edge",
       [&] { rig.sprites.DrawSpriteScaled(at_edge, SpriteUnit::kScreen, 0, 0, 320, 200, 50); }},
      {"rectangle with its corners swapped", [&] { rig.sprites.GetScreenRect(band, 10, 0, 9, 0); }},
      {"rectangle past the screen", [&] { rig.sprites.PutScreenRect(band, 0, 0, 319, 200); }},
      {"buffer off its segment", [&] { rig.sprites.PutScreenRect(segment_end, 0, 0, 319, 1); }},
      {"copy off its segment", [&] { rig.sprites.CopyBlock(segment_end, band, 100); }},
  };
  for (const auto& [what, draw] : cases) EXPECT_NO_THROW(draw()) << what;
}

TEST(CopyBlock, CopiesAcrossTheEdgeOfTheVideoWindow) {
  GraphicsRig rig;
  Memory& memory = rig.machine.memory();
  const FarPtr source{0x9FFF, 0x000E};  // two bytes of memory, then two of the window
  // These writes cross the edge too, so the last two bytes land in video memory through the
  // window, and CopyBlock has to read them back the same way.
  for (std::uint32_t i = 0; i < 4; ++i) memory.write8(Advance(source, i), static_cast<std::uint8_t>(10 + i));
  const FarPtr target = rig.machine.run_time().get_mem(4);
  rig.sprites.CopyBlock(source, target, 4);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(memory.read8(Advance(target, i)), 10 + i);
}

TEST(ScreenRect, GetThenPutRestoresTheScreenAndTheBufferHoldsPackedRows) {
  GraphicsRig rig;
  // 320 is not a multiple of 251, so each row is shifted by 69 against the one above and a copy
  // that is off by a row can't pass.
  for (std::uint32_t i = 0; i < 64000; ++i)
    rig.machine.memory().write8(Advance(testing::kWindow, i), std::uint8_t(i % 251));
  // Both corners belong to the rectangle: columns 10 to 13 and rows 20 to 25 make 4 x 6 bytes,
  // stored without gaps between rows.
  const FarPtr buffer = rig.machine.run_time().get_mem(4 * 6);
  rig.sprites.GetScreenRect(buffer, 10, 20, 13, 25);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(rig.machine.memory().read8(Advance(buffer, std::uint32_t(row * 4 + column))),
                rig.screen(10 + column, 20 + row));
    }
  }
  const std::uint8_t before = rig.screen(14, 20);
  // The rectangle is cleared in between; otherwise a PutScreenRect that did nothing would pass.
  for (int y = 20; y <= 25; ++y) {
    for (int x = 10; x <= 13; ++x)
      rig.machine.memory().write8(Advance(testing::kWindow, std::uint32_t(y * 320 + x)), 0);
  }
  rig.sprites.PutScreenRect(buffer, 10, 20, 13, 25);
  // The whole page is compared, so writes outside the rectangle are found too.
  for (std::uint32_t i = 0; i < 64000; ++i) ASSERT_EQ(rig.vram(0, i), i % 251) << i;
  EXPECT_EQ(rig.screen(14, 20), before);
}

TEST(CopyBlock, CopiesExactlyTheCount) {
  GraphicsRig rig;
  Memory& memory = rig.machine.memory();
  const FarPtr from = rig.machine.run_time().get_mem(16);
  const FarPtr to = rig.machine.run_time().get_mem(16);
  for (std::uint16_t i = 0; i < 16; ++i) {
    memory.write8(from.plus(i), std::uint8_t(i + 1));
    // The target is filled with a value that the source doesn't contain, so the first byte behind
    // the count shows whether the copy went too far.
    memory.write8(to.plus(i), 0xAB);
  }
  rig.sprites.CopyBlock(from, to, 0);
  EXPECT_EQ(memory.read8(to), 0xAB) << "count 0 copies nothing";
  rig.sprites.CopyBlock(from, to, 5);
  EXPECT_EQ(memory.read8(to.plus(4)), 5);
  EXPECT_EQ(memory.read8(to.plus(5)), 0xAB);
}

// Widths cycle from 1 to 5, so neighbouring records differ in size and a loader that steps by a
// fixed size would soon read nonsense.
std::vector<Image> glyphs(int count) {
  std::vector<Image> images;
  for (int k = 0; k < count; ++k) images.push_back(solid_image(std::uint16_t(1 + k % 5), 3, std::uint8_t(k + 1)));
  return images;
}

std::vector<std::uint8_t> record_in_memory(GraphicsRig& rig, FarPtr sprite) {
  // A record is two 16-bit words, width and height, followed by width x height pixels. The size is
  // held in 16 bits, so this suits only records that fit in 65535 bytes.
  const std::uint16_t size = 4 + rig.machine.memory().read16(sprite) * rig.machine.memory().read16(sprite.plus(2));
  std::vector<std::uint8_t> bytes(size);
  rig.machine.memory().copy_out(sprite, bytes);
  return bytes;
}

TEST(LoadSpriteBank, FillsTheTableFromEntryZeroAndLeavesTheRestAlone) {
  const auto images = glyphs(39);
  GraphicsRig rig({.members = {{"TOP5.BBK", image_records(images)}}});
  const FarPtr marker{0x1234, 5};
  // A recognisable pointer in every entry tells those the loader filled from those it left alone.
  rig.sprites.SpriteTable.fill(marker);
  const FarPtr mark = rig.machine.run_time().mark();
  rig.sprites.LoadSpriteBank("top5.bbk");
  std::uint32_t heap_used = 0;
  for (std::size_t k = 0; k < 39; ++k) {
    ASSERT_NE(rig.sprites.SpriteTable[k], marker) << k;
    EXPECT_EQ(record_in_memory(rig, rig.sprites.SpriteTable[k]), image_records({images[k]})) << k;
    // Heap blocks are rounded up to 8 bytes: a 1 x 3 glyph needs 7 bytes and takes 8, a 5 x 3
    // glyph needs 19 and takes 24.
    heap_used += (4 + images[k].pixels.size() + 7) / 8 * 8;
  }
  for (std::size_t k = 39; k < 101; ++k) EXPECT_EQ(rig.sprites.SpriteTable[k], marker) << k;
  EXPECT_EQ(rig.machine.run_time().mark().linear() - mark.linear(), heap_used) << "one block of its size per sprite";
  EXPECT_EQ(rig.machine.dos().open("GAMEOVER.$$$", OpenMode::kRead).error, dos_error::kFileNotFound)
      << "the temporary file is gone";

  // The pointers are copied before the second load overwrites the table; they still reach the
  // first set of sprites, which loading does not free.
  const auto first = rig.sprites.SpriteTable;
  rig.sprites.LoadSpriteBank("top5.bbk");
  EXPECT_NE(rig.sprites.SpriteTable[0], first[0]) << "a second load makes new copies";
  EXPECT_EQ(record_in_memory(rig, first[38]), image_records({images[38]})) << "the old copies stay";
}

TEST(LoadSpriteBank, StopsAtTheTableEndAndDropsWhatIsNotAWholeRecord) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::size_t loaded;
  };
  // Three good records are followed by a fourth that lacks its last byte: 103 of 104 bytes are
  // there.
  auto cut = image_records(glyphs(3));
  const auto fourth = image_records({solid_image(10, 10, 9)});
  cut.insert(cut.end(), fourth.begin(), fourth.end() - 1);
  auto trailing = image_records(glyphs(3));
  // Three bytes can't even hold the 4-byte header.
  trailing.insert(trailing.end(), {7, 0, 7});
  auto too_big = image_records(glyphs(2));
  too_big.insert(too_big.end(), {0xFF, 0x00, 0x01, 0x01});  // 255 x 257 + 4 does not fit in 16 bits
  // More bytes than the record needs are supplied, so it can't be dropped merely for being cut
  // short; its size has to be the reason.
  too_big.resize(too_big.size() + 70000, 1);
  const Case cases[] = {
      {"103 sprites", image_records(glyphs(103)), 101},
      {"a record cut short", cut, 3},
      {"three bytes after the last record", trailing, 3},
      {"a record too large for its size field", too_big, 2},
      {"an empty file", {}, 0},
  };
  for (const Case& c : cases) {
    GraphicsRig rig({.members = {{"A.BBK", c.file}, {"PAD", {0}}}});
    const FarPtr marker{0x1234, 5};
    rig.sprites.SpriteTable.fill(marker);
    rig.sprites.LoadSpriteBank("a.bbk");
    const FarPtr top = rig.machine.run_time().mark();
    // Entries are filled from 0 without gaps, so the first marker gives the number loaded. The
    // loop below then makes sure that no later entry was touched.
    std::size_t loaded = 0;
    while (loaded < 101 && rig.sprites.SpriteTable[loaded] != marker) ++loaded;
    EXPECT_EQ(loaded, c.loaded) << c.what;
    for (std::size_t k = loaded; k < 101; ++k) ASSERT_EQ(rig.sprites.SpriteTable[k], marker) << c.what << ", " << k;
    if (loaded > 0) {
      const FarPtr last = rig.sprites.SpriteTable[loaded - 1];
      // The heap's top must coincide with the end of the last kept sprite, rounded up to 8 bytes.
      // A block still held for the dropped record would push it higher.
      const std::uint32_t end = last.linear() + (record_in_memory(rig, last).size() + 7) / 8 * 8;
      EXPECT_EQ(top.linear(), end) << c.what << ": a dropped record's block is given back";
    }
  }
}

TEST(LoadSpriteBank, NoRoomForASpriteEndsTheProgramAndLeavesTheTemporaryFile) {
  std::vector<Image> images = glyphs(5);
  // This record takes 250 x 200 + 4 = 50004 bytes, more than the whole 48 KB heap of 49152. The
  // five small ones before it fit and must survive the failure.
  images.push_back(solid_image(250, 200, 3));
  GraphicsRig rig({.members = {{"BIG.BBK", image_records(images)}}, .heap_kb = 48});
  EXPECT_TRUE(testing::ends_with_message(
      rig.machine, [&] { rig.sprites.LoadSpriteBank("big.bbk"); }, 255, "error allocating memory:big.bbk"))
      << "the name as the caller gave it";
  EXPECT_TRUE(rig.machine.dos().open("GAMEOVER.$$$", OpenMode::kRead).ok()) << "the member is left open";
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(record_in_memory(rig, rig.sprites.SpriteTable[k]), image_records({images[k]})) << "kept: " << k;
  }
}

// The test is against the largest free block: a fragmented heap with room
// enough in all, but in no one block, ends with the loader's own message. The
// hole still takes the bank reader's work area while the member is unpacked.
TEST(LoadSpriteBank, NoBlockLargeEnoughInAFragmentedHeapIsTheLoadersError) {
  const Image big = solid_image(220, 200, 3);
  GraphicsRig rig({.members = {{"BIG.BBK", image_records({big})}}, .heap_kb = 128});
  RunTime& rt = rig.machine.run_time();
  const FarPtr hole = rt.get_mem(40000);
  // A small block that stays allocated keeps the hole from merging with the free space behind it.
  rt.get_mem(16);
  // The hole is still allocated here, so this takes all but 30000 bytes of the space behind it.
  // Once the hole is freed, about 70000 bytes are free in all but at most about 40000 in one
  // piece, against the 44004 that the sprite needs.
  rt.get_mem(rt.max_avail() - 30000);
  rt.free_mem(hole, 40000);
  const std::uint32_t record = 4 + 220 * 200;
  // Both conditions are checked first, because without them the test could pass for simple lack of
  // memory.
  ASSERT_LT(rt.max_avail(), record);
  ASSERT_GT(rt.mem_avail(), record);
  EXPECT_TRUE(testing::ends_with_message(
      rig.machine, [&] { rig.sprites.LoadSpriteBank("big.bbk"); }, 255, "error allocating memory:big.bbk"));
}

}  // namespace
}  // namespace trelk
