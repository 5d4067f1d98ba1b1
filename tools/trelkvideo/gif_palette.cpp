#include "gif_palette.h"

#include <stdexcept>

namespace trelk::video {

namespace {

std::uint32_t colour_at(std::span<const std::uint8_t> rgb, std::size_t pixel) {
  const std::uint8_t* p = &rgb[pixel * 3];
  return 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

}  // namespace

void GifPalette::index(std::span<const std::uint8_t> rgb, std::span<std::uint8_t> indices) {
  const std::size_t pixels = indices.size();
  if (before_.size() != pixels) {
    before_.assign(pixels, 0);
    used_before_.reset();
  }
  // The colours of the picture: those with an index keep it; for each new one,
  // the indices its pixels had before.
  std::bitset<kColours> taken;
  std::unordered_map<std::uint32_t, std::bitset<kColours>> fresh;
  std::uint32_t last = 0;
  bool known = false;
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint32_t colour = colour_at(rgb, p);
    if (known && colour == last) continue;
    last = colour;
    if (const auto at = index_of_.find(colour); at != index_of_.end()) {
      taken.set(at->second);
      known = true;
    } else {
      fresh[colour].set(before_[p]);
      known = false;
    }
  }
  if (taken.count() + fresh.size() > kColours) {
    throw std::runtime_error("a picture of more than 256 colours cannot be a GIF's");
  }
  for (const auto& [colour, forbidden] : fresh) {
    const std::uint8_t i = place(colour, taken, forbidden);
    taken.set(i);
  }
  std::uint8_t index = 0;
  known = false;
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint32_t colour = colour_at(rgb, p);
    if (!known || colour != last) index = index_of_.at(colour);
    last = colour;
    known = true;
    indices[p] = index;
  }
  before_.assign(indices.begin(), indices.end());
  used_before_ = taken;
}

// An index for a new colour: free in this picture and not one its pixels had;
// one the last picture did not use where there is such, so that its pixels of
// other colours never seem unchanged.
std::uint8_t GifPalette::place(std::uint32_t colour, const std::bitset<kColours>& taken,
                               const std::bitset<kColours>& forbidden) {
  int chosen = -1;
  for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
    for (int i = 0; i < kColours && chosen < 0; ++i) {
      const bool free = !taken[i] && !forbidden[i] && (pass == 1 || !used_before_[i]);
      if (free) chosen = i;
    }
  }
  if (chosen < 0) throw std::runtime_error("the colours of two pictures in a row do not fit a GIF's palettes");
  const auto i = static_cast<std::uint8_t>(chosen);
  if (assigned_[i]) index_of_.erase(colours_[i]);
  assigned_.set(i);
  colours_[i] = colour;
  index_of_[colour] = i;
  return i;
}

}  // namespace trelk::video
