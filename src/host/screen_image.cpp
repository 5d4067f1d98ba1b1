#include "host/screen_image.h"

namespace trelk {

void ScreenImage::draw(const Frame& frame) {
  if (frame.kind == Frame::Kind::kText) {
    draw_text(frame);
  } else {
    draw_picture(frame);
  }
}

void ScreenImage::draw_picture(const Frame& frame) {
  width_ = Vga::kWidth;
  height_ = Vga::kHeight;
  pixels_.resize(std::size_t(width_) * std::size_t(height_));
  const std::uint8_t* rgb = frame.bytes.data();
  for (std::uint32_t& pixel : pixels_) {
    pixel = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    rgb += 3;
  }
}

void ScreenImage::draw_text(const Frame& frame) {
  width_ = kTextWidth;
  height_ = kTextHeight;
  pixels_.resize(std::size_t(width_) * std::size_t(height_));
  auto out = pixels_.begin();
  for (int row = 0; row < Frame::kTextRows; ++row) {
    const std::uint8_t* codes = frame.bytes.data() + std::size_t(row) * Frame::kTextColumns;
    for (int line = 0; line < TextFont::kHeight; ++line) {
      for (int column = 0; column < Frame::kTextColumns; ++column) {
        const std::uint8_t bits = font_.row_bits(codes[column], line);
        for (int x = 0; x < TextFont::kWidth; ++x) *out++ = (bits << x) & 0x80 ? kTextInk : 0;
      }
    }
  }
}

}  // namespace trelk
