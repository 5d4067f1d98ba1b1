/*
 * Draws text as a row of sprites, measures a name in the same glyphs, and turns numbers into
 * decimal text. Characters are mapped to entries of the sprite table; the first word of each
 * sprite gives the width by which the pen moves on. The table is looked up at each call, so the
 * font's sprites must be loaded before anything is drawn or measured.
 */
#include "app/sprite_text.h"

#include <algorithm>

#include "gfx/image_blit.h"

namespace trelk {

namespace {
constexpr std::int32_t kLongestText = 255;
}  // namespace

SpriteText::SpriteText(Machine& machine, VideoUnit& video, SpriteUnit& sprites)
    : machine_(machine), video_(video), sprites_(sprites) {}

std::uint16_t SpriteText::SpriteWidth(FarPtr sprite) { return sprite.is_null() ? 0 : machine_.memory().read16(sprite); }

void SpriteText::draw_glyph(std::size_t entry, std::int16_t x, std::int16_t y) {
  video_.SetWritePage(0);
  sprites_.DrawSprite(sprites_.SpriteTable[entry], SpriteUnit::kScreen, x, y, kScreenWidth);
}

void SpriteText::DrawSpriteText(std::int16_t x, std::int16_t y, std::string text) {
  // The pen is a 16-bit word: past 32767 it wraps, and later glyphs may land
  // on the screen again.
  std::int16_t pen = x;
  // Adds in int and then narrows to 16 bits: a pen at 32767 moved by 1 lands at -32768.
  const auto advance = [&pen](int by) { pen = static_cast<std::int16_t>(pen + by); };
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
      const std::size_t entry = kFirstLetter + static_cast<std::size_t>(c - 'A');
      draw_glyph(entry, pen, y);
      advance(SpriteWidth(sprites_.SpriteTable[entry]));
    } else if (c == ' ') {
      advance(kSpaceAdvance);
    } else if (c >= '0' && c <= '9') {
      const std::size_t entry = kFirstDigit + static_cast<std::size_t>(c - '0');
      draw_glyph(entry, pen, y);
      // The extra 1 leaves a gap after a digit: a glyph 8 wide moves the pen by 9.
      advance(SpriteWidth(sprites_.SpriteTable[entry]) + 1);
    } else if (c == '.') {
      draw_glyph(kFullStop, pen, static_cast<std::int16_t>(y + kFullStopDrop));
      advance(kFullStopAdvance);
    }
  }
}

// Only capitals count as letters here, unlike in DrawSpriteText, which converts lower case itself;
// a name should be in upper case before it is measured.
std::uint16_t SpriteText::NameWidth(std::string_view player_name) {
  int width = 0;
  for (const char c : player_name) {
    if (c >= 'A' && c <= 'Z') width += SpriteWidth(sprites_.SpriteTable[kFirstLetter + (c - 'A')]);
    if (c == ' ') width += kSpaceAdvance;
    if (c == '_') width += SpriteWidth(sprites_.SpriteTable[kFirstDigit]);
    if (c == '*') width += SpriteWidth(sprites_.SpriteTable[kFirstDigit + 1]);
  }
  return static_cast<std::uint16_t>(width);
}

std::string NumberToText(std::int32_t value) { return std::to_string(value); }

void FormatNumber(std::string& out, std::int32_t value, std::int32_t minimum_width) {
  std::string text = NumberToText(value);
  // A string holds at most 255 characters, so no width beyond that can be reached.
  const auto width = static_cast<std::size_t>(std::clamp<std::int32_t>(minimum_width, 0, kLongestText));
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  out = text;
}

}  // namespace trelk
