#pragma once
// The drawing shared by sprites and frames: an image is a 16-bit width, a
// 16-bit height (both little-endian) and width x height pixels row by row;
// pixel 0 is transparent. Every row is one span of the machine's memory, its
// bounds checked once; the pixel loops work on raw bytes.
#include <cstdint>

#include "platform/memory.h"

namespace trelk {

inline constexpr int kScreenWidth = 320;  // also the row length of the screen
inline constexpr int kScreenHeight = 200;
inline constexpr std::uint16_t kImageHeader = 4;

struct ImageSize {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

ImageSize ReadImageSize(Memory& memory, FarPtr image);

// `p` moved on by `delta` bytes through its linear address, so that no span
// that starts there wraps at the end of a segment.
FarPtr Advance(FarPtr p, std::uint32_t delta);

// Draws `image` with its top-left pixel at (x, y) of the 320x200 area that
// starts at `destination`, rows 320 bytes apart, clipped to that area. The
// left and top edge tests include 0: an image that is not wholly inside and
// whose last column (or row) is 0 is not drawn. An empty image draws nothing.
void DrawClipped(Memory& memory, FarPtr image, FarPtr destination, int x, int y);

}  // namespace trelk
