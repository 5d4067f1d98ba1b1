#include "host/picture_layout.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

struct LayoutCase {
  const char* what;
  Scaling scaling;
  int window_width, window_height, picture_width, picture_height;
  PictureLayout expected;
};

TEST(PictureLayout, EachScalingPlacesThePicture) {
  const LayoutCase cases[] = {
      {"nearest fills 4:3", Scaling::kNearest, 960, 720, 320, 200, {0, 0, 960, 720, 1, 1, false}},
      {"nearest with bars at the sides", Scaling::kNearest, 1280, 720, 320, 200, {160, 0, 960, 720, 1, 1, false}},
      {"nearest with bars above and below", Scaling::kNearest, 800, 900, 320, 200, {0, 150, 800, 600, 1, 1, false}},
      {"sharp: whole factors, then smoothed", Scaling::kSharp, 1920, 1080, 320, 200, {240, 0, 1440, 1080, 4, 5, true}},
      {"sharp in a small window", Scaling::kSharp, 300, 200, 320, 200, {17, 0, 266, 199, 1, 1, true}},
      {"sharp on the text screen", Scaling::kSharp, 960, 720, 640, 200, {0, 0, 960, 720, 1, 3, true}},
      {"integer: 5x6 is exactly 4:3", Scaling::kInteger, 1600, 1200, 320, 200, {0, 0, 1600, 1200, 5, 6, false}},
      {"integer: the tallest that fits", Scaling::kInteger, 960, 720, 320, 200, {0, 60, 960, 600, 3, 3, false}},
      {"integer: across limited by the width", Scaling::kInteger, 700, 1000, 320, 200, {30, 0, 640, 1000, 2, 5, false}},
      {"integer: smaller than the picture", Scaling::kInteger, 100, 100, 320, 200, {-110, -50, 320, 200, 1, 1, false}},
  };
  for (const LayoutCase& c : cases) {
    PictureLayout got = lay_out_picture(c.scaling, c.window_width, c.window_height, c.picture_width, c.picture_height);
    PictureLayout expected = c.expected;
    if (c.scaling == Scaling::kInteger) {
      // The factors are the size over the picture's; only sharp prescales.
      EXPECT_EQ(got.width, c.picture_width * expected.prescale_x) << c.what;
      EXPECT_EQ(got.height, c.picture_height * expected.prescale_y) << c.what;
      expected.prescale_x = expected.prescale_y = 1;
    }
    EXPECT_EQ(got, expected) << c.what;
  }
}

}  // namespace
}  // namespace trelk
