#pragma once
// What the window shows of a frame, as 32-bit pixels 00RRGGBBh: a picture
// pixel for pixel (320x200), a text screen in the text font's 8x8 cells
// (640x200), light grey on black. Both fill the same 4:3 screen.
#include <cstdint>
#include <vector>

#include "host/text_font.h"
#include "platform/monitor.h"

namespace trelk {

class ScreenImage {
 public:
  static constexpr int kTextWidth = Frame::kTextColumns * TextFont::kWidth;
  static constexpr int kTextHeight = Frame::kTextRows * TextFont::kHeight;
  static constexpr std::uint32_t kTextInk = 0xAAAAAA;  // attribute 07h

  // `frame` holds as many bytes as its kind has (Monitor::capture makes it so).
  void draw(const Frame& frame);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, width() pixels each.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  void draw_picture(const Frame& frame);
  void draw_text(const Frame& frame);

  TextFont font_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace trelk
