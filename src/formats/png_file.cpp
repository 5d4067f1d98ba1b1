#include "formats/png_file.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace trelk {

namespace {

png_image image_of(int width, int height, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

// The PNG file of `image` into `bytes`, made in memory in one pass: `bytes`
// gets room for the largest file the picture can make, and keeps it for the
// next picture. Frees the image. Throws std::runtime_error with `failure` and
// libpng's reason.
void encode_into(png_image& image, const void* pixels, const void* colour_map, const std::string& failure,
                 std::vector<std::uint8_t>& bytes) {
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  bytes.resize(size);
  const bool ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colour_map) != 0;
  bytes.resize(ok ? size : 0);
  const std::string message = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error(failure + ": " + message);
}

std::vector<std::uint8_t> encoded(png_image& image, const void* pixels, const void* colour_map,
                                  const std::string& failure) {
  std::vector<std::uint8_t> bytes;
  encode_into(image, pixels, colour_map, failure, bytes);
  bytes.shrink_to_fit();
  return bytes;
}

}  // namespace

void encode_rgb_png(int width, int height, std::span<const std::uint8_t> rgb, std::vector<std::uint8_t>& out) {
  if (width <= 0 || height <= 0 || rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
    throw std::runtime_error("picture too small for its size");
  }
  png_image image = image_of(width, height, PNG_FORMAT_RGB);
  image.flags = PNG_IMAGE_FLAG_FAST;  // a recording writes many pictures; speed over size
  encode_into(image, rgb.data(), nullptr, "cannot make a PNG picture", out);
}

std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> palette, IndexZero zero) {
  constexpr std::size_t kMaxColours = 256;
  if (width <= 0 || height <= 0 || indices.size() != std::size_t(width) * std::size_t(height) || palette.empty() ||
      palette.size() % 3 != 0 || palette.size() > kMaxColours * 3) {
    throw std::runtime_error("bad indexed picture");
  }
  const std::size_t colours = palette.size() / 3;
  if (zero == IndexZero::kOpaque) {
    png_image image = image_of(width, height, PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(colours);
    return encoded(image, indices.data(), palette.data(), "cannot make a PNG picture");
  }
  // An alpha for every entry; libpng writes the tRNS chunk up to the last one below 255.
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < colours; ++i) {
    rgba.insert(rgba.end(), palette.begin() + static_cast<std::ptrdiff_t>(i * 3),
                palette.begin() + static_cast<std::ptrdiff_t>(i * 3 + 3));
    rgba.push_back(i == 0 ? 0 : 255);
  }
  png_image image = image_of(width, height, PNG_FORMAT_RGBA_COLORMAP);
  image.colormap_entries = static_cast<png_uint_32>(colours);
  return encoded(image, indices.data(), rgba.data(), "cannot make a PNG picture");
}

PngPicture decode_png(std::span<const std::uint8_t> file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    throw std::runtime_error(std::string("not a PNG picture: ") + image.message);
  }
  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  if (std::size_t{image.width} * image.height > kLargestPngPixels) {
    png_image_free(&image);
    throw std::runtime_error("larger than " + std::to_string(kLargestPngPixels) + " pixels");
  }
  // A palette file read as a colour map keeps its indices and its entries in
  // order; with alpha asked for, libpng blends no entry with a background.
  picture.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = picture.indexed ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  std::vector<std::uint8_t> colour_map(picture.indexed ? PNG_IMAGE_COLORMAP_SIZE(image) : 0);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0,
                             colour_map.empty() ? nullptr : colour_map.data())) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("damaged PNG picture: " + message);
  }
  for (std::size_t i = 0; i + 4 <= colour_map.size() && i / 4 < image.colormap_entries; i += 4) {
    picture.palette.insert(picture.palette.end(), colour_map.begin() + static_cast<std::ptrdiff_t>(i),
                           colour_map.begin() + static_cast<std::ptrdiff_t>(i + 3));
  }
  return picture;
}

}  // namespace trelk
