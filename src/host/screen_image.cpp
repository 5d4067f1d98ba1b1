/*
 * Turns a Frame into 32-bit pixels, in the image's own buffer (draw) or in the caller's memory
 * (draw_into). draw sizes the buffer and then calls draw_into with the width as stride, so both
 * ways give the same pixels. draw_into picks the picture or the text routine by the frame's kind.
 */
#include "host/screen_image.h"

namespace trelk {

ScreenImage::Size ScreenImage::size_of(const Frame& frame) {
  if (frame.kind == Frame::Kind::kText) return {kTextWidth, kTextHeight};
  return {Vga::kWidth, Vga::kHeight};
}

void ScreenImage::draw(const Frame& frame) {
  const Size size = size_of(frame);
  const std::size_t pixels = std::size_t(size.width) * std::size_t(size.height);
  if (pixels != pixels_.size()) {
    // A text screen's pixels are twice a picture's: a picture after it does
    // not keep their room.
    pixels_ = {};
    pixels_.resize(pixels);
  }
  width_ = size.width;
  height_ = size.height;
  draw_into(frame, pixels_.data(), width_);
}

void ScreenImage::draw_into(const Frame& frame, std::uint32_t* rows, int stride) const {
  if (frame.kind == Frame::Kind::kText) {
    draw_text(frame, rows, stride);
  } else {
    draw_picture(frame, rows, stride);
  }
}

void ScreenImage::draw_picture(const Frame& frame, std::uint32_t* rows, int stride) {
  const std::uint8_t* rgb = frame.bytes.data();
  for (int y = 0; y < Vga::kHeight; ++y) {
    // Only the output follows stride; the RGB bytes run on without gaps, and 12h, 34h, 56h become
    // 00123456h.
    std::uint32_t* out = rows + std::size_t(y) * std::size_t(stride);
    for (int x = 0; x < Vga::kWidth; ++x) {
      out[x] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
      rgb += 3;
    }
  }
}

void ScreenImage::draw_text(const Frame& frame, std::uint32_t* rows, int stride) const {
  for (int row = 0; row < Frame::kTextRows; ++row) {
    const std::uint8_t* codes = frame.bytes.data() + std::size_t(row) * Frame::kTextColumns;
    for (int line = 0; line < TextFont::kHeight; ++line) {
      std::uint32_t* out = rows + std::size_t(row * TextFont::kHeight + line) * std::size_t(stride);
      for (int column = 0; column < Frame::kTextColumns; ++column) {
        const std::uint8_t bits = font_.row_bits(codes[column], line);
        // Bit 7 is the leftmost pixel: 41h inks x = 1 and x = 7.
        for (int x = 0; x < TextFont::kWidth; ++x) *out++ = (bits << x) & 0x80 ? kTextInk : 0;
      }
    }
  }
}

}  // namespace trelk
