#pragma once
// How the pixels of a PNG become the program's colour numbers. A colour
// matches a palette entry that holds it exactly, or else the first entry that
// the screen shows the same, the DAC keeping the six high bits of each value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "art_files.h"
#include "formats/png_file.h"

namespace trelk::art {

struct Colours {
  std::vector<std::uint8_t> numbers;  // one a pixel
  Palette8 palette{};
};

// A full-screen picture, `name` its file for the messages. Without a palette
// an indexed PNG keeps its colour numbers and its palette, and any other takes
// its colours in the order of their first use, at most 256. With one, every
// pixel takes the entry of its colour, from 0 on. Alpha is not looked at.
Colours picture_colours(const trelk::PngPicture& png, const std::optional<FilePalette>& palette,
                        const std::string& name);

// A sprite or a frame: an indexed PNG keeps its colour numbers. In any other
// a pixel of alpha below 128 is 0, transparent, and every other takes the
// entry of its colour from 1 on in `palette`, which it then needs.
std::vector<std::uint8_t> image_colours(const trelk::PngPicture& png, const std::optional<FilePalette>& palette,
                                        const std::string& name);

}  // namespace trelk::art
