/*
 * Checks the 8x8 font through its row bits, where bit 7 is the left column and row 7 lies below
 * the baseline. Printable characters must differ from each other and keep to columns 1 to 5, and
 * the codes tried outside them must be blank.
 */
#include "host/text_font.h"

#include <gtest/gtest.h>

#include <map>

namespace trelk {
namespace {

using Glyph = std::array<std::uint8_t, TextFont::kHeight>;

Glyph glyph_of(const TextFont& font, int code) {
  Glyph glyph{};
  for (int row = 0; row < TextFont::kHeight; ++row) {
    glyph[static_cast<std::size_t>(row)] = font.row_bits(static_cast<std::uint8_t>(code), row);
  }
  return glyph;
}

TEST(TextFont, EveryPrintableCharacterHasAGlyphOfItsOwnInsideItsCell) {
  const TextFont font;
  std::map<Glyph, char> seen;
  for (int c = '!'; c <= '~'; ++c) {
    const Glyph glyph = glyph_of(font, c);
    EXPECT_NE(glyph, Glyph{}) << "'" << char(c) << "' is blank";
    // Column 0 and columns 6 and 7 part the characters of a line.
    for (const std::uint8_t bits : glyph) EXPECT_EQ(bits & 0b1000'0011, 0) << "'" << char(c) << "'";
    // A duplicate leaves the earlier character in the map, so the message can name both.
    const auto [at, fresh] = seen.emplace(glyph, char(c));
    EXPECT_TRUE(fresh) << "'" << char(c) << "' looks like '" << at->second << "'";
  }
}

TEST(TextFont, CapitalsStandOnTheLineAndDescendersGoBelowIt) {
  const TextFont font;
  for (const char c : {'A', 'E', 'H', 'Z', 'a', 'x', '0'}) EXPECT_EQ(glyph_of(font, c)[7], 0) << c;
  for (const char c : {'g', 'j', 'p', 'q', 'y'}) EXPECT_NE(glyph_of(font, c)[7], 0) << c;
  // Bits 6 to 2 are columns 1 to 5.
  EXPECT_EQ(glyph_of(font, 'L')[6], 0b0111'1100) << "the foot of L spans the glyph";
}

TEST(TextFont, CodesWithoutAGlyphAreBlank) {
  const TextFont font;
  // The space is written as an int because a braced list in a range for needs elements of one
  // type.
  for (const int code : {0x00, 0x07, 0x1F, int{' '}, 0x7F, 0x80, 0xDB, 0xFF}) {
    EXPECT_EQ(glyph_of(font, code), Glyph{}) << "code " << code;
  }
}

}  // namespace
}  // namespace trelk
