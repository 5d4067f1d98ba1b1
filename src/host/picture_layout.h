#pragma once
// Where the picture goes in a window of a given size, and how it is scaled
// there. The screen is 4:3 whatever the picture's own size (320x200 pixels, or
// 640x200 for a text screen), with black bars where the window is not.
//   kNearest  the largest 4:3 area that fits, each window pixel the nearest
//             picture pixel;
//   kSharp    the same area, the picture first enlarged by whole factors
//             (prescale) and only that result smoothed over the rest, so that
//             every picture row has the same height;
//   kInteger  the largest whole multiple of the picture's 4:3 size (320x240
//             for 320x200) that fits, each window pixel the nearest picture
//             pixel: every column the same width, the rows alike only at
//             multiples of 5 (1600x1200).
#include "host/host_options.h"

namespace trelk {

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;  // in window pixels
  int prescale_x = 1, prescale_y = 1;       // kSharp: the whole factors before smoothing
  bool smooth = false;

  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

PictureLayout lay_out_picture(Scaling scaling, int window_width, int window_height, int picture_width,
                              int picture_height);

}  // namespace trelk
