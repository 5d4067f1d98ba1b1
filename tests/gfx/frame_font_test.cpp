/*
 * Draws text whose glyphs are the frames of a loaded set, the character code being the frame
 * number, and checks the pixels in video memory page by page. A rig is built with a paging setting
 * and a card, the frames are loaded, and then the text is drawn; without the load there would be
 * no glyphs. The setting decides whether page 0 alone or both pages are written, and the tests
 * read the pages and the bank registers afterwards.
 */
#include "gfx/frame_font.h"

#include <gtest/gtest.h>

#include "support/graphics_rig.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::image_records;
using testing::RigOptions;
using testing::solid_image;

// A frame set of 128 frames: 'A' 10 wide in colour 1, 'B' 12 wide in colour
// 2, ' ' an empty 3 wide, 'H' a 4x2 frame with a hole at its top left; 'x'
// (and everything from 'x' on) is missing.
std::vector<std::uint8_t> font() {
  std::vector<Image> frames;
  // Gives codes 0 to 119, so 'x', which is 120, is the first without a frame. The filler is colour
  // 9 to stay apart from the colours the tests look for.
  for (int code = 0; code < 'x'; ++code) frames.push_back(solid_image(1, 1, 9));
  frames['A'] = solid_image(10, 3, 1);
  frames['B'] = solid_image(12, 3, 2);
  frames[' '] = solid_image(3, 3, 0);
  frames['H'] = solid_image(4, 2, 5);
  frames['H'].pixels[0] = 0;
  return image_records(frames);
}

RigOptions with_font(std::uint8_t paging, SvgaCard card = SvgaCard::kTseng) {
  RigOptions options{.members = {{"FONT.JFT", font()}}, .card = card};
  options.settings.PagingHardware = paging;
  return options;
}

// Where colour `colour` runs on row `y` of a page: first column and length.
std::pair<int, int> run_of(GraphicsRig& rig, int page, int y, std::uint8_t colour) {
  // First stays -1 when the colour is not on the row. The length counts matching pixels whether or
  // not they touch.
  int first = -1;
  int length = 0;
  for (int x = 0; x < 320; ++x) {
    if (rig.vram(page, std::size_t(y) * 320 + x) != colour) continue;
    if (first < 0) first = x;
    ++length;
  }
  return {first, length};
}

TEST(FrameFont, EachGlyphMovesThePenByItsWidthPlusOne) {
  struct Case {
    const char* what;
    std::int16_t x;
    std::string text;
    std::pair<int, int> a, b;
  };
  // 'A' at 95 covers 95 to 104 and moves the pen to 95 + 10 + 1 = 106; a space adds 3 + 1 and
  // gives 110. From 300 the 'B' starts at 311 and keeps the 9 columns up to 319. From -5 the 'A'
  // shows its last 5 columns and the pen goes to 6.
  const Case cases[] = {
      {"two glyphs", 95, "AB", {95, 10}, {106, 12}},
      {"a space is a glyph too", 95, "A B", {95, 10}, {110, 12}},
      {"a character without a frame is skipped", 95, "AxB", {95, 10}, {106, 12}},
      {"cut at the right edge glyph by glyph", 300, "AB", {300, 10}, {311, 9}},
      {"from left of the screen", -5, "AB", {0, 5}, {6, 12}},
  };
  for (const Case& c : cases) {
    GraphicsRig rig(with_font(2));
    rig.frames.LoadFrames("font.jft");
    rig.frame_font.DrawFrameText(c.x, 50, c.text);
    EXPECT_EQ(run_of(rig, 0, 50, 1), c.a) << c.what;
    EXPECT_EQ(run_of(rig, 0, 50, 2), c.b) << c.what;
    // The glyph is 3 high and covers rows 50 to 52, so row 53 must be free of it.
    EXPECT_EQ(run_of(rig, 0, 53, 1).second, 0) << c.what << ": the top row is at y";
  }
}

TEST(FrameFont, ThePenWrapsInSixteenBits) {
  // 'A' advances by 16384: four of them bring the pen round to where it began.
  std::vector<Image> frames(size_t{'C'}, solid_image(1, 1, 9));
  // The width plus one is 16384, and four times that is 65536, which is 0 in 16 bits. The first
  // 'A' fills the row; the others start at 16384, -32768 and -16384, and the last of them ends at
  // column -2, so they show nothing. 'B' then covers columns 0 and 1.
  frames['A'] = solid_image(16383, 1, 1);
  frames['B'] = solid_image(2, 1, 2);
  RigOptions options{.members = {{"FONT.JFT", image_records(frames)}}};
  options.settings.PagingHardware = 2;
  GraphicsRig rig(options);
  rig.frames.LoadFrames("font.jft");
  rig.frame_font.DrawFrameText(0, 10, "AAAAB");
  EXPECT_EQ(rig.screen(0, 10), 2) << "the B comes back at x = 0";
  EXPECT_EQ(rig.screen(2, 10), 1);
}

TEST(FrameFont, TsengPageOneIsWrittenThroughBankOneWhileBankZeroIsRead) {
  GraphicsRig rig(with_font(0, SvgaCard::kTseng));
  rig.frames.LoadFrames("font.jft");
  rig.fill_page(0, 0x11);
  rig.fill_page(1, 0x22);
  rig.frame_font.DrawFrameText(20, 30, "H");
  for (int page : {0, 1}) {
    const std::uint8_t background = page == 0 ? 0x11 : 0x22;
    // The two pages have different backgrounds because reads come from bank 0 while page 1 is
    // written: a hole filled by copying what was read would put 11h on page 1 instead of leaving
    // 22h.
    EXPECT_EQ(rig.vram(page, 30 * 320 + 20), background) << "page " << page << ": the hole keeps its own page";
    EXPECT_EQ(rig.vram(page, 30 * 320 + 21), 5) << "page " << page;
    EXPECT_EQ(rig.vram(page, 31 * 320 + 20), 5) << "page " << page;
    EXPECT_EQ(rig.vram(page, 30 * 320 + 24), background) << "page " << page;
  }
  EXPECT_EQ(rig.machine.vga().write_bank(), 1) << "the write page stays 1";
  EXPECT_EQ(rig.machine.vga().read_bank(), 0);
}

TEST(FrameFont, PagesWrittenFollowThePagingHardware) {
  struct Case {
    const char* what;
    std::uint8_t paging;
    SvgaCard card;
    std::string text;
    bool page_one;
  };
  const Case cases[] = {
      {"Trident", 1, SvgaCard::kTrident, "A", true},
      {"none", 2, SvgaCard::kTseng, "A", false},
      {"an unknown setting is none", 7, SvgaCard::kTseng, "A", false},
      {"an empty text still selects the pages", 0, SvgaCard::kTseng, "", true},
  };
  for (const Case& c : cases) {
    GraphicsRig rig(with_font(c.paging, c.card));
    rig.frames.LoadFrames("font.jft");
    // This rig's pages are not filled beforehand, so the old value is kept for the cases in which
    // page 1 must not change.
    const std::uint8_t page_one_before = rig.vram(1, 0);
    rig.frame_font.DrawFrameText(0, 0, c.text);
    EXPECT_EQ(rig.machine.vga().write_bank(), c.page_one ? 1 : 0) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(rig.vram(0, 0), 1) << c.what;
      EXPECT_EQ(rig.vram(1, 0), c.page_one ? 1 : page_one_before) << c.what;
    }
  }
}

}  // namespace
}  // namespace trelk
