#pragma once
// Colours 224 to 255 are the same in all three pictures: the sprites and the
// frames are drawn over each of them, so their colours must mean the same
// everywhere. Each picture has 0 to 223 to itself.
#include "canvas.h"

namespace trelk::demo {

inline constexpr int kOwnColours = 224;
inline constexpr int kGold = 224;  // 14 shades, bright to dark
inline constexpr int kGoldShades = 14;
inline constexpr int kShadow = 238;
inline constexpr int kWhite = 239;
inline constexpr int kCyan = 240;  // 8 shades, bright to deep
inline constexpr int kCyanShades = 8;
inline constexpr int kBanner = 248;  // 8 shades of violet, deep to light
inline constexpr int kBannerShades = 8;

void add_shared_colours(DemoPalette& palette);

}  // namespace trelk::demo
