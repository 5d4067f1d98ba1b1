#pragma once
// The palette indices of a GIF's pictures, one after the other. FFmpeg's GIF
// encoder redraws only the part of a picture whose indices differ from the
// last picture's, and only when the palette is the first picture's (the
// file's own); any other palette redraws the whole picture. So the first
// palette holds the colours of as many pictures as fit in it, and a picture
// of those colours takes it, unless a pixel's index would stay while its
// colour changes (after a picture of another palette): then it takes the
// same colours under a palette that is not quite the file's own.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace trelk::video {

class GifPalette {
 public:
  static constexpr int kColours = 256;
  using Colours = std::array<std::uint32_t, kColours>;  // FFRRGGBBh: opaque

  // `first`: the colours (RRGGBBh) of the file's palette, at most 256, those
  // of the first picture among them.
  explicit GifPalette(std::span<const std::uint32_t> first);

  // `rgb`: rows of `width` pixels, 3 bytes a pixel; `indices` gets one a
  // pixel. Throws Failure for a picture of more than 256 colours.
  void index(std::span<const std::uint8_t> rgb, int width, std::span<std::uint8_t> indices);
  // The palette of the last picture indexed.
  const Colours& colours() const { return colours_; }

 private:
  void read_colours(std::span<const std::uint8_t> rgb);
  bool index_in_first(std::span<std::uint8_t> indices);
  void index_own(std::span<std::uint8_t> indices);
  bool seems_unchanged(std::span<const std::uint8_t> indices) const;
  // Whether row `y` is row y - 1 again.
  bool repeats(std::size_t y) const { return y > 0 && same_as_above_[y]; }
  void set_apart(std::span<std::uint8_t> indices);

  Colours first_{};
  std::unordered_map<std::uint32_t, std::uint8_t> first_index_;
  Colours colours_{};
  std::optional<Colours> file_palette_;  // the first picture's, which the encoder takes as the file's
  std::size_t width_ = 0;
  std::vector<bool> same_as_above_;    // of this picture's rows
  std::vector<std::uint32_t> pixels_;  // this picture's colours
  std::vector<std::uint32_t> shown_;   // the last picture's
  std::vector<std::uint8_t> before_;   // the last picture's indices
};

// The colours of the file's palette for pictures of the colours given
// (RRGGBBh, each list sorted, without repeats), in order: the first
// picture's, then those of the longest runs of pictures that fit with them
// in 256.
std::vector<std::uint32_t> first_palette(const std::vector<std::vector<std::uint32_t>>& colours);

}  // namespace trelk::video
