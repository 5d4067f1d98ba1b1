#include "gfx/image_blit.h"

#include <algorithm>

namespace trelk {

namespace {

struct Clip {
  int columns = 0;
  int rows = 0;
  int skip_x = 0;
  int skip_y = 0;
};

// Worked out once per call. The last column and row are taken without the
// 16-bit wrap, so a very wide image never counts as inside.
bool clip_to_screen(ImageSize size, int x, int y, Clip& clip) {
  const int x2 = x + size.width - 1;
  const int y2 = y + size.height - 1;
  clip = {size.width, size.height, 0, 0};
  if (x >= 0 && y >= 0 && x2 < kScreenWidth && y2 < kScreenHeight) return true;
  if (x2 <= 0 || x >= kScreenWidth || y2 <= 0 || y >= kScreenHeight) return false;
  if (x2 >= kScreenWidth) clip.columns = kScreenWidth - x;
  if (x < 0) clip.skip_x = -x;
  if (y2 >= kScreenHeight) clip.rows = kScreenHeight - y;
  if (y < 0) clip.skip_y = -y;
  clip.columns -= clip.skip_x;
  clip.rows -= clip.skip_y;
  return true;
}

void copy_opaque(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i] != 0) to[i] = from[i];
  }
}

}  // namespace

ImageSize ReadImageSize(Memory& memory, FarPtr image) {
  return {memory.read16(image), memory.read16(Advance(image, 2))};
}

FarPtr Advance(FarPtr p, std::uint32_t delta) { return FarPtr::normalized(p.linear() + delta); }

void DrawClipped(Memory& memory, FarPtr image, FarPtr destination, int x, int y) {
  const ImageSize size = ReadImageSize(memory, image);
  if (size.width == 0 || size.height == 0) return;
  Clip clip;
  if (!clip_to_screen(size, x, y, clip)) return;
  const auto columns = static_cast<std::size_t>(clip.columns);
  std::uint32_t source = kImageHeader + static_cast<std::uint32_t>(clip.skip_y * size.width + clip.skip_x);
  auto target = static_cast<std::uint32_t>((y + clip.skip_y) * kScreenWidth + x + clip.skip_x);
  for (int row = 0; row < clip.rows; ++row) {
    const FarPtr from = Advance(image, source);
    const FarPtr to = Advance(destination, target);
    // A row that runs off its segment (a damaged size) is left out, never a fault.
    if (memory.span_fits(from, columns) && memory.span_fits(to, columns)) {
      copy_opaque(memory.read_span(from, columns), memory.write_span(to, columns));
    }
    source += size.width;
    target += kScreenWidth;
  }
}

}  // namespace trelk
