#pragma once
// The palette indices of a GIF's pictures, one after the other. The encoder
// redraws only where a picture's indices differ from the last one's, so a
// colour keeps its index while it is shown, and a colour new to a picture
// never takes the index that its pixels had in the picture before.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace trelk::video {

class GifPalette {
 public:
  static constexpr int kColours = 256;
  using Colours = std::array<std::uint32_t, kColours>;  // FFFFRRGGBBh: opaque

  // `rgb`: 3 bytes a pixel; `indices` gets one a pixel. Throws
  // std::runtime_error for a picture of more than 256 colours.
  void index(std::span<const std::uint8_t> rgb, std::span<std::uint8_t> indices);
  const Colours& colours() const { return colours_; }

 private:
  static Colours opaque_black() {
    Colours c;
    c.fill(0xFF000000u);
    return c;
  }
  std::uint8_t place(std::uint32_t colour, const std::bitset<kColours>& taken, const std::bitset<kColours>& forbidden);

  Colours colours_ = opaque_black();
  std::unordered_map<std::uint32_t, std::uint8_t> index_of_;
  std::bitset<kColours> assigned_;
  std::bitset<kColours> used_before_;
  std::vector<std::uint8_t> before_;  // the last picture's indices
};

}  // namespace trelk::video
