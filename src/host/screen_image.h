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

  struct Size {
    int width, height;
  };
  static Size size_of(const Frame& frame);

  // `frame` holds as many bytes as its kind has (Monitor::capture makes it so).
  void draw(const Frame& frame);
  // Draws `frame` into memory of someone else's (a texture): size_of(frame)
  // rows from `rows` on, each `stride` pixels after the one before.
  void draw_into(const Frame& frame, std::uint32_t* rows, int stride) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, width() pixels each.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  static void draw_picture(const Frame& frame, std::uint32_t* rows, int stride);
  void draw_text(const Frame& frame, std::uint32_t* rows, int stride) const;

  TextFont font_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace trelk
