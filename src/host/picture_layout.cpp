#include "host/picture_layout.h"

#include <algorithm>

namespace trelk {

namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

PictureLayout centred(int window_width, int window_height, int width, int height) {
  PictureLayout layout;
  layout.width = width;
  layout.height = height;
  layout.x = (window_width - width) / 2;
  layout.y = (window_height - height) / 2;
  return layout;
}

PictureLayout four_by_three(int window_width, int window_height) {
  const int width = std::min(window_width, window_height * kAspectWidth / kAspectHeight);
  const int height = std::min(window_height, width * kAspectHeight / kAspectWidth);
  return centred(window_width, window_height, std::max(width, 1), std::max(height, 1));
}

// Whole multiples of the picture's 4:3 size (its width by three quarters of
// it), the largest that fits: every column the same width, the shape 4:3. A
// window smaller than that shows it at 1x.
PictureLayout whole_factors(int window_width, int window_height, int picture_width) {
  const int height = picture_width * kAspectHeight / kAspectWidth;
  const int factor = std::max(1, std::min(window_width / picture_width, window_height / height));
  return centred(window_width, window_height, picture_width * factor, height * factor);
}

}  // namespace

PictureLayout lay_out_picture(Scaling scaling, int window_width, int window_height, int picture_width,
                              int picture_height) {
  window_width = std::max(window_width, 1);
  window_height = std::max(window_height, 1);
  if (scaling == Scaling::kInteger) return whole_factors(window_width, window_height, picture_width);
  PictureLayout layout = four_by_three(window_width, window_height);
  if (scaling == Scaling::kSharp) {
    layout.prescale_x = std::max(1, layout.width / picture_width);
    layout.prescale_y = std::max(1, layout.height / picture_height);
    layout.smooth = true;
  }
  return layout;
}

}  // namespace trelk
