/*
 * Draws frames of both kinds, 320x200 pictures and 80x25 text, and checks the result as 0xRRGGBB
 * pixels. The expected text pixels are computed from TextFont itself, so cell placement and ink
 * are under test here, not the shapes of the glyphs. Drawing is tried into the image's own buffer,
 * again after a change of frame kind, and into a caller's buffer with longer rows.
 */
#include "host/screen_image.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

TEST(ScreenImage, PictureIsCopiedPixelForPixel) {
  Frame frame;
  frame.bytes.assign(std::size_t{Vga::kWidth} * Vga::kHeight * 3, 0);
  // Byte offset of the bottom right pixel: (199 * 320 + 319) * 3 = 191997, so its three bytes are
  // the last of the frame's 192000.
  const std::size_t last = (std::size_t{Vga::kHeight - 1} * Vga::kWidth + Vga::kWidth - 1) * 3;
  frame.bytes[3] = 0x12;  // pixel (1, 0)
  frame.bytes[4] = 0x34;
  frame.bytes[5] = 0x56;
  frame.bytes[last] = 0xFF;
  frame.bytes[last + 2] = 0x01;
  ScreenImage image;
  image.draw(frame);
  ASSERT_EQ(image.width(), 320);
  ASSERT_EQ(image.height(), 200);
  EXPECT_EQ(image.pixels()[0], 0u);
  EXPECT_EQ(image.pixels()[1], 0x123456u);
  EXPECT_EQ(image.pixels().back(), 0xFF0001u);
}

TEST(ScreenImage, TextCellsShowTheirGlyphsAndNothingElse) {
  Frame frame;
  frame.kind = Frame::Kind::kText;
  frame.bytes.assign(std::size_t{Frame::kTextColumns} * Frame::kTextRows, 0);
  frame.bytes[2 * 80 + 3] = 'E';    // column 3, row 2
  frame.bytes[24 * 80 + 79] = 'j';  // the last cell
  ScreenImage image;
  image.draw(frame);
  ASSERT_EQ(image.width(), 640);
  ASSERT_EQ(image.height(), 200);
  const TextFont font;
  auto expected = [&](int x, int y) -> std::uint32_t {
    const int column = x / 8, row = y / 8;
    const std::uint8_t code = frame.bytes[std::size_t(row) * 80 + std::size_t(column)];
    // Bit 7 is the leftmost column: for x % 8 = 1 the shift brings bit 6 under the 0x80 mask.
    return (font.row_bits(code, y % 8) << (x % 8)) & 0x80 ? ScreenImage::kTextInk : 0;
  };
  int inked = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t pixel = image.pixels()[std::size_t(y) * 640 + std::size_t(x)];
      ASSERT_EQ(pixel, expected(x, y)) << "at " << x << "," << y;
      inked += pixel != 0;
    }
  }
  // A font that came out all blank would satisfy the comparison above, so some ink is demanded as
  // well.
  EXPECT_GT(inked, 10);
  // Cell (3, 2) starts at x = 24, y = 16; this is column 1 of glyph row 6.
  EXPECT_EQ(image.pixels()[std::size_t(16 + 6) * 640 + 24 + 1], ScreenImage::kTextInk) << "the foot of the E";
}

TEST(ScreenImage, ReusedForTheOtherKindChangesItsSize) {
  Frame text;
  text.kind = Frame::Kind::kText;
  text.bytes.assign(std::size_t{Frame::kTextColumns} * Frame::kTextRows, 'A');
  Frame picture;
  picture.bytes.assign(std::size_t{Vga::kWidth} * Vga::kHeight * 3, 0x80);
  ScreenImage image;
  image.draw(text);
  image.draw(picture);
  EXPECT_EQ(image.pixels().size(), 320u * 200u);
  EXPECT_EQ(image.pixels()[5], 0x808080u);
  image.draw(text);
  EXPECT_EQ(image.pixels().size(), 640u * 200u);
}

TEST(ScreenImage, DrawnIntoRowsFartherApartLeavesTheGapsAlone) {
  Frame picture;
  picture.bytes.assign(std::size_t{Vga::kWidth} * Vga::kHeight * 3, 0x11);
  Frame text;
  text.kind = Frame::Kind::kText;
  text.bytes.assign(std::size_t{Frame::kTextColumns} * Frame::kTextRows, 'A');
  for (const Frame* frame : {&picture, &text}) {
    ScreenImage own;
    own.draw(*frame);
    const auto [width, height] = ScreenImage::size_of(*frame);
    ASSERT_EQ(width, own.width());
    ASSERT_EQ(height, own.height());
    // The top byte is not zero, as it is in the 0xRRGGBB pixels, so an untouched gap cannot be
    // mistaken for a drawn pixel.
    constexpr std::uint32_t kGap = 0xDEADBEEF;
    // The stride counts pixels, not bytes.
    const int stride = width + 3;
    std::vector<std::uint32_t> rows(std::size_t(stride) * std::size_t(height), kGap);
    ScreenImage().draw_into(*frame, rows.data(), stride);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < stride; ++x) {
        const std::uint32_t got = rows[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
        const std::uint32_t want =
            x < width ? own.pixels()[std::size_t(y) * std::size_t(width) + std::size_t(x)] : kGap;
        ASSERT_EQ(got, want) << "at " << x << "," << y << " of a " << width << "-pixel image";
      }
    }
  }
}

}  // namespace
}  // namespace trelk
