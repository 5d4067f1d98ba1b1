/*
 * Fills entries 224 to 255 of a palette. The gold is two ramps of seven shades, 224 to 230 and 231
 * to 237.
 */
#include "shared_colours.h"

namespace trelk::demo {

void add_shared_colours(DemoPalette& palette) {
  palette.ramp(kGold, kGoldShades / 2, {63, 63, 40}, {63, 52, 10});
  palette.ramp(kGold + kGoldShades / 2, kGoldShades / 2, {60, 44, 6}, {44, 22, 2});
  palette.set(kShadow, {10, 4, 2});
  palette.set(kWhite, {63, 63, 63});
  palette.ramp(kCyan, kCyanShades, {50, 63, 63}, {8, 36, 52});
  palette.ramp(kBanner, kBannerShades, {14, 4, 26}, {44, 24, 58});
}

}  // namespace trelk::demo
