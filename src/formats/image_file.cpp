/*
 * Splits a buffer into image records and joins records back into one, with Serialize calling
 * Append for each image.
 */
#include "formats/image_file.h"

#include "base/byte_order.h"

namespace trelk::imagefile {

Parsed Parse(std::span<const std::uint8_t> file) {
  Parsed parsed;
  std::size_t at = 0;
  while (file.size() - at >= kRecordHeader) {
    Image image;
    image.width = load_u16le(file, at);
    image.height = load_u16le(file, at + 2);
    // Widened first, since 65535 x 65535 would overflow int.
    const std::size_t pixels = std::size_t{image.width} * image.height;
    // Leaves `at` on the cut record's start: a 2 x 3 image followed by two stray bytes gives
    // `whole_bytes` 10 of 12.
    if (file.size() - at - kRecordHeader < pixels) break;
    const auto first = file.begin() + static_cast<std::ptrdiff_t>(at + kRecordHeader);
    image.pixels.assign(first, first + static_cast<std::ptrdiff_t>(pixels));
    parsed.images.push_back(std::move(image));
    at += kRecordHeader + pixels;
  }
  parsed.whole_bytes = at;
  return parsed;
}

// `pixels` must hold width x height bytes, or Parse misplaces every later record.
void Append(std::vector<std::uint8_t>& file, const Image& image) {
  for (const std::uint16_t v : {image.width, image.height}) {
    file.push_back(static_cast<std::uint8_t>(v));
    file.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  file.insert(file.end(), image.pixels.begin(), image.pixels.end());
}

std::vector<std::uint8_t> Serialize(std::span<const Image> images) {
  std::vector<std::uint8_t> file;
  for (const Image& image : images) Append(file, image);
  return file;
}

}  // namespace trelk::imagefile
