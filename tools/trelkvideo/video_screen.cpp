/*
 * Turns a recorded screen into packed RGB bytes of a fixed size. The constructor settles that size
 * and allocates the buffer once. Each draw renders the frame, fits it to the output and overwrites
 * the same buffer, so rgb() must be used or copied before the next draw.
 */
#include "video_screen.h"

#include <algorithm>
#include <cstring>

#include "host/picture_layout.h"
#include "platform/vga.h"

namespace trelk::video {

namespace {

// The window's rule for whole factors: the screen's 4:3 size, `scale` times.
PictureLayout screen_size(int scale) {
  const int side = scale * Vga::kWidth;
  return lay_out_picture(Scaling::kInteger, side, side, Vga::kWidth, Vga::kHeight);
}

// The picture pixel whose span holds the centre of output pixel `at`.
int nearest(int at, int picture, int area) {
  // Doubling keeps the half-pixel centre in whole numbers: for 200 rows over 720, outputs 0 to 3
  // give 0 and output 4 gives 9 * 200 / 1440 = 1.
  return static_cast<int>((std::int64_t{2} * at + 1) * picture / (std::int64_t{2} * area));
}

}  // namespace

VideoScreen::VideoScreen(int scale)
    : width_(screen_size(scale).width),
      height_(screen_size(scale).height),
      rgb_(std::size_t(width_) * std::size_t(height_) * 3) {}

void VideoScreen::draw(const Frame& frame) {
  screen_.draw(frame);
  const PictureLayout area = lay_out_picture(Scaling::kNearest, width_, height_, screen_.width(), screen_.height());
  // Clears whatever an earlier frame left outside this frame's area.
  std::fill(rgb_.begin(), rgb_.end(), std::uint8_t{0});
  columns_.resize(std::size_t(area.width));
  for (int x = 0; x < area.width; ++x) columns_[std::size_t(x)] = nearest(x, screen_.width(), area.width);
  const std::size_t stride = std::size_t(width_) * 3;
  int last_row = -1;
  for (int y = 0; y < area.height; ++y) {
    const int row = nearest(y, screen_.height(), area.height);
    std::uint8_t* out = rgb_.data() + std::size_t(area.y + y) * stride + std::size_t(area.x) * 3;
    // The output row above already holds these bytes; starting last_row at -1 makes the first row
    // be drawn, not copied.
    if (row == last_row) {
      std::memcpy(out, out - stride, std::size_t(area.width) * 3);
      continue;
    }
    last_row = row;
    const std::uint32_t* pixels = screen_.pixels().data() + std::size_t(row) * std::size_t(screen_.width());
    for (const int column : columns_) {
      const std::uint32_t pixel = pixels[column];
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
    }
  }
}

}  // namespace trelk::video
