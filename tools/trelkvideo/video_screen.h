#pragma once
// The picture of one video frame: a recorded screen enlarged by a whole
// factor, each pixel the nearest screen pixel, on the window's 4:3 screen (a
// 320x200 picture at 3 is 960x720; a text screen fills the same area).
#include <cstdint>
#include <vector>

#include "host/screen_image.h"
#include "platform/monitor.h"

namespace trelk::video {

class VideoScreen {
 public:
  static constexpr int kLargestScale = 12;

  explicit VideoScreen(int scale);

  int width() const { return width_; }
  int height() const { return height_; }

  void draw(const Frame& frame);
  // Rows from the top, width() pixels of red, green and blue each.
  const std::vector<std::uint8_t>& rgb() const { return rgb_; }

 private:
  int width_;
  int height_;
  ScreenImage screen_;
  std::vector<std::uint8_t> rgb_;
  std::vector<int> columns_;  // the screen column of each video column
};

}  // namespace trelk::video
