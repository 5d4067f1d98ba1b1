/*
 * Checks where a picture lands in a window under each scaling and by what factors it is enlarged.
 * A table pairs window and picture sizes with the whole expected layout, and one loop compares
 * them.
 */
#include "host/picture_layout.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

// The expected layout reads left, top, width, height, then the whole factors across and down, then
// whether smoothing follows. Sharp at 1920x1080 gives 1440x1080: 1440 / 320 = 4.5 and 1080 / 200 =
// 5.4, so the factors are 4 and 5.
struct LayoutCase {
  const char* what;
  Scaling scaling;
  int window_width, window_height, picture_width, picture_height;
  PictureLayout expected;
};

TEST(PictureLayout, EachScalingPlacesThePicture) {
  // Integer sizes are multiples of 320x240, for the 640-wide text screen too. A 1279x960 window
  // misses 4x by one column and takes 3x, 960x720, with left (1279 - 960) / 2 = 159. The factor
  // stays at least 1, so a 100x100 window gets a left of (100 - 320) / 2 = -110.
  const LayoutCase cases[] = {
      {"nearest fills 4:3", Scaling::kNearest, 960, 720, 320, 200, {0, 0, 960, 720, 1, 1, false}},
      {"nearest with bars at the sides", Scaling::kNearest, 1280, 720, 320, 200, {160, 0, 960, 720, 1, 1, false}},
      {"nearest with bars above and below", Scaling::kNearest, 800, 900, 320, 200, {0, 150, 800, 600, 1, 1, false}},
      {"sharp: whole factors, then smoothed", Scaling::kSharp, 1920, 1080, 320, 200, {240, 0, 1440, 1080, 4, 5, true}},
      {"sharp in a small window", Scaling::kSharp, 300, 200, 320, 200, {17, 0, 266, 199, 1, 1, true}},
      {"sharp on the text screen", Scaling::kSharp, 960, 720, 640, 200, {0, 0, 960, 720, 1, 3, true}},
      {"integer: the default window is 3x its 4:3 size",
       Scaling::kInteger,
       960,
       720,
       320,
       200,
       {0, 0, 960, 720, 1, 1, false}},
      {"integer: 5x is the first with every row alike",
       Scaling::kInteger,
       1600,
       1200,
       320,
       200,
       {0, 0, 1600, 1200, 1, 1, false}},
      {"integer: bars all round on a wide screen",
       Scaling::kInteger,
       1920,
       1080,
       320,
       200,
       {320, 60, 1280, 960, 1, 1, false}},
      {"integer: limited by the width", Scaling::kInteger, 700, 1000, 320, 200, {30, 260, 640, 480, 1, 1, false}},
      {"integer: one pixel short of the next factor",
       Scaling::kInteger,
       1279,
       960,
       320,
       200,
       {159, 120, 960, 720, 1, 1, false}},
      {"integer: the text screen as large as the picture",
       Scaling::kInteger,
       1920,
       1080,
       640,
       200,
       {320, 60, 1280, 960, 1, 1, false}},
      {"integer: smaller than the picture", Scaling::kInteger, 100, 100, 320, 200, {-110, -70, 320, 240, 1, 1, false}},
  };
  for (const LayoutCase& c : cases) {
    const PictureLayout got =
        lay_out_picture(c.scaling, c.window_width, c.window_height, c.picture_width, c.picture_height);
    EXPECT_EQ(got, c.expected) << c.what;
    // Multiplying across avoids rounding. Sharp sizes may miss exact 4:3 by rounding, as 266x199
    // does (798 against 796), so they are left out.
    if (c.scaling == Scaling::kInteger) {
      EXPECT_EQ(got.width * 3, got.height * 4) << c.what << ": not 4:3";
    }
  }
}

}  // namespace
}  // namespace trelk
