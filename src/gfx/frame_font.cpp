/*
 * Draws a string as frames, one per character code, with one pass over the text for each page that
 * needs it. The write page is set before each pass, and both passes draw to the same address.
 */
#include "gfx/frame_font.h"

#include "gfx/image_blit.h"

namespace trelk {

FrameFont::FrameFont(Machine& machine, VideoUnit& video, FrameSet& frames)
    : machine_(machine), video_(video), frames_(frames) {}

void FrameFont::DrawFrameText(std::int16_t x, std::int16_t y, std::string_view text) {
  video_.SetWritePage(0);
  draw_pass(x, y, text);
  if (video_.paging() == VideoUnit::Paging::kNone) return;
  video_.SetWritePage(1);
  draw_pass(x, y, text);
}

void FrameFont::draw_pass(std::int16_t x, std::int16_t y, std::string_view text) {
  // A 16-bit pen: past 32767 it wraps, and later glyphs may show again.
  std::int16_t pen = x;
  for (const char c : text) {
    const std::optional<FarPtr> glyph = frames_.frame(static_cast<std::uint8_t>(c));
    if (!glyph) continue;
    frames_.DrawFrame(*glyph, kScreen, pen, y);
    // A glyph 7 wide at pen 10 puts the next one at 18.
    pen = static_cast<std::int16_t>(pen + ReadImageSize(machine_.memory(), *glyph).width + 1);
  }
}

}  // namespace trelk
