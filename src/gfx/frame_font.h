#pragma once
// The frame font: frame k of the frame set is the glyph of character code k.
// A glyph's top row is drawn at y; the pen moves on by its width plus 1.
#include <cstdint>
#include <string_view>

#include "gfx/frames.h"
#include "gfx/video.h"

namespace trelk {

class FrameFont {
 public:
  static constexpr FarPtr kScreen{0xA000, 0};

  FrameFont(Machine& machine, VideoUnit& video, FrameSet& frames);

  // Writes `text` on page 0 and, with paging hardware, again on page 1, which
  // then stays the write page. A character without a frame draws nothing and
  // does not move the pen; the pen wraps in 16 bits.
  void DrawFrameText(std::int16_t x, std::int16_t y, std::string_view text);

 private:
  void draw_pass(std::int16_t x, std::int16_t y, std::string_view text);

  Machine& machine_;
  VideoUnit& video_;
  FrameSet& frames_;
};

}  // namespace trelk
