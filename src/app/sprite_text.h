#pragma once
// The sprite font: names, scores and levels drawn with the glyphs of the
// sprite bank "top5.bbk": entries 0-25 the letters A-Z, 26-35 the digits 0-9,
// 38 the full stop (36 and 37 are the zoom pictures). Lower case is drawn
// upper case; a space is a gap of 10; anything else draws nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/sprites.h"
#include "gfx/video.h"

namespace trelk {

class SpriteText {
 public:
  static constexpr std::size_t kFirstLetter = 0;
  static constexpr std::size_t kFirstDigit = 26;
  static constexpr std::size_t kFullStop = 38;
  static constexpr int kSpaceAdvance = 10;
  static constexpr int kFullStopAdvance = 4;
  static constexpr int kFullStopDrop = 12;  // the full stop sits this far below the top line

  SpriteText(Machine& machine, VideoUnit& video, SpriteUnit& sprites);

  // The sprite's width, its first word; 0 for an entry that holds no sprite.
  std::uint16_t SpriteWidth(FarPtr sprite);

  // Draws `text` from (x, y), the top-left corner of its first glyph, on page
  // 0: the write page is selected before each glyph. A letter moves the pen
  // by its glyph's width, a digit by its width plus 1, the full stop by 4;
  // the pen wraps in 16 bits.
  void DrawSpriteText(std::int16_t x, std::int16_t y, std::string text);

  // The width the name entry centres the player's name by: letters by their
  // glyphs, a space by 10, and "_" and "*" by the glyphs of "0" and "1",
  // although the text draws nothing for them.
  std::uint16_t NameWidth(std::string_view player_name);

 private:
  void draw_glyph(std::size_t entry, std::int16_t x, std::int16_t y);

  Machine& machine_;
  VideoUnit& video_;
  SpriteUnit& sprites_;
};

// The shortest decimal text of the value, "-" in front of a negative one.
std::string NumberToText(std::int32_t value);
// The text of NumberToText with "0" put in front until it is at least
// `minimum_width` long (in front of the "-" too), at most 255; never cut.
void FormatNumber(std::string& out, std::int32_t value, std::int32_t minimum_width);

}  // namespace trelk
