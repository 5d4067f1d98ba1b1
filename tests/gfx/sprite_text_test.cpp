/*
 * Checks text drawn with the sprite font by finding where each glyph lands on the emulated screen,
 * and checks the number formatting used for such text. Each test font is packed as TOP5.BBK into a
 * rig, loaded into the sprite table and then drawn from. Since every glyph of the common font has
 * a colour of its own, a pixel's colour tells which entry put it there. The bank must be loaded
 * before text is drawn; one test leaves it out to see what missing glyphs do.
 */
#include "app/sprite_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/graphics_rig.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::image_records;
using testing::solid_image;

// Entry k of the font is a block 3 + k % 4 wide and 5 rows high in colour
// k + 1; the full stop (38) is 6 wide, wider than its advance.
std::uint16_t glyph_width(std::size_t entry) { return entry == 38 ? 6 : std::uint16_t(3 + entry % 4); }

// Colour k + 1 keeps entry 0 away from colour 0, which sprites treat as transparent.
std::vector<std::uint8_t> font() {
  std::vector<Image> glyphs;
  for (std::size_t k = 0; k < 39; ++k) glyphs.push_back(solid_image(glyph_width(k), 5, std::uint8_t(k + 1)));
  return image_records(glyphs);
}

// Each Font has its own machine with the bank already loaded, so nothing drawn by an earlier case
// is left on its screen.
struct Font {
  Font() : rig({.members = {{"TOP5.BBK", font()}}}) { rig.sprites.LoadSpriteBank("top5.bbk"); }
  // The first column of row y in the colour of `entry`, -1 if there is none.
  int column_of(std::size_t entry, int y) {
    // Entry k was drawn in colour k + 1, hence the comparison with entry + 1.
    for (int x = 0; x < 320; ++x) {
      if (rig.screen(x, y) == entry + 1) return x;
    }
    return -1;
  }
  GraphicsRig rig;
};

// Letters take the entries from 0, digits those from 26, and the full stop is 38.
constexpr std::size_t kA = 0, kB = 1, kC = 2, kDigit0 = 26, kDigit1 = 27, kDigit4 = 30, kDigit5 = 31, kStop = 38;

TEST(SpriteText, GlyphsAndSpacing) {
  struct Glyph {
    std::size_t entry;
    int x;
    int y;
  };
  struct Case {
    std::string text;
    std::vector<Glyph> glyphs;
  };
  // Entry 30 is 3 + 30 % 4 = 5 wide. In "4.5" the stop therefore starts at 50 + 5 + 1 = 56 and the
  // 5 at 56 + 4 = 60, although the stop's own image reaches column 61. Letters follow each other
  // without a gap, digits leave one column, a space moves the pen by 10, and an unknown character
  // such as # takes no room.
  const int w4 = glyph_width(kDigit4);
  const Case cases[] = {
      {"abc", {{kA, 50, 20}, {kB, 50 + glyph_width(kA), 20}, {kC, 50 + glyph_width(kA) + glyph_width(kB), 20}}},
      {"A B", {{kA, 50, 20}, {kB, 50 + glyph_width(kA) + 10, 20}}},
      {"10", {{kDigit1, 50, 20}, {kDigit0, 50 + glyph_width(kDigit1) + 1, 20}}},
      {"4.5", {{kDigit4, 50, 20}, {kStop, 50 + w4 + 1, 32}, {kDigit5, 50 + w4 + 1 + 4, 20}}},
      {"a#b", {{kA, 50, 20}, {kB, 50 + glyph_width(kA), 20}}},
  };
  for (const Case& c : cases) {
    Font font;
    font.rig.sprite_text.DrawSpriteText(50, 20, c.text);
    for (const Glyph& g : c.glyphs) EXPECT_EQ(font.column_of(g.entry, g.y), g.x) << c.text << ", entry " << g.entry;
  }
}

TEST(SpriteText, TheFullStopTakesTheFiveRowsFromTwelveBelowTheTopLine) {
  Font font;
  font.rig.sprite_text.DrawSpriteText(50, 20, "4.5");
  const int x = 50 + glyph_width(kDigit4) + 1;
  // Rows 20 to 39 take in the space above and below the stop, which fills rows 32 to 36 only.
  for (int y = 20; y < 40; ++y) {
    const bool stop_row = y >= 20 + 12 && y < 20 + 12 + 5;
    EXPECT_EQ(font.column_of(kStop, y), stop_row ? x : -1) << "row " << y;
  }
}

TEST(SpriteText, ThePenWrapsInSixteenBits) {
  // Four glyphs a quarter of 64 KiB wide bring the pen round to where it began.
  GraphicsRig rig({.members = {{"TOP5.BBK", image_records({solid_image(16384, 1, 1), solid_image(2, 1, 2)})}}});
  rig.sprites.LoadSpriteBank("top5.bbk");
  rig.sprite_text.DrawSpriteText(0, 10, "AAAAB");
  EXPECT_EQ(rig.screen(0, 10), 2) << "the B comes back at x = 0";
  // The B is 2 wide and covers columns 0 and 1; column 2 still shows the first A.
  EXPECT_EQ(rig.screen(2, 10), 1);
}

TEST(SpriteText, WritesOnPageZeroAndSelectsNoPageWhenNothingIsDrawn) {
  struct Case {
    std::string text;
    int write_bank;
  };
  for (const Case& c : {Case{"_*", 1}, Case{"", 1}, Case{"Z", 0}, Case{" ", 1}}) {
    Font font;
    // Starting on page 1 makes a page selection visible: the bank drops to 0 only if a glyph is
    // really drawn. A space moves the pen but draws nothing, so it leaves bank 1.
    font.rig.video.SetWritePage(1);
    font.rig.sprite_text.DrawSpriteText(0, 0, c.text);
    EXPECT_EQ(font.rig.machine.vga().write_bank(), c.write_bank) << "'" << c.text << "'";
  }
}

// The marks _ and * count as wide as the digits 0 and 1, so "AB*" gives 3 + 4 + 6 = 13. Lower-case
// letters, digits and the full stop add nothing here, although DrawSpriteText does draw them.
TEST(SpriteText, NameWidthCountsLettersSpacesAndTheEntryMarks) {
  struct Case {
    std::string name;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"A B", glyph_width(kA) + 10 + glyph_width(kB)},
      {"_", glyph_width(kDigit0)},
      {"AB*", glyph_width(kA) + glyph_width(kB) + glyph_width(kDigit1)},
      {"a1.", 0},
  };
  Font font;
  for (const Case& c : cases) EXPECT_EQ(font.rig.sprite_text.NameWidth(c.name), c.width) << "'" << c.name << "'";
}

TEST(SpriteText, MissingGlyphsHaveNoWidthAndDrawNothing) {
  // No bank is loaded into this rig.
  GraphicsRig rig;
  rig.fill_page(0, 0xEE);
  EXPECT_EQ(rig.sprite_text.SpriteWidth(FarPtr{}), 0);
  rig.sprite_text.DrawSpriteText(0, 0, "AZ09.");
  for (int x = 0; x < 320; ++x) EXPECT_EQ(rig.screen(x, 0), 0xEE) << x;
}

// The width is a minimum, and the sign counts towards it with the zeros in front: -5 at width 7
// becomes five zeros and "-5". The result stops at 255 characters, so width 300 gives 254 zeros
// and the 7. A width of 0 or less pads nothing.
TEST(FormatNumber, PadsWithZerosInFrontAndNeverCuts) {
  struct Case {
    std::int32_t value;
    std::int32_t width;
    std::string text;
  };
  const Case cases[] = {
      {1234, 7, "0001234"}, {12345678, 7, "12345678"},   {0, 1, "0"},
      {15, 1, "15"},        {-5, 7, "00000-5"},          {42, 0, "42"},
      {42, -9, "42"},       {INT_MIN, 1, "-2147483648"}, {7, 300, std::string(254, '0') + "7"},
  };
  for (const Case& c : cases) {
    // Text already in the string shows that the result replaces it and isn't appended.
    std::string out = "old";
    FormatNumber(out, c.value, c.width);
    EXPECT_EQ(out, c.text) << c.value << " at width " << c.width;
  }
  EXPECT_EQ(NumberToText(-90), "-90");
  EXPECT_EQ(NumberToText(0), "0");
}

}  // namespace
}  // namespace trelk
