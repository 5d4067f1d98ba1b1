#include "formats/png_file.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "system/output_file.h"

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

// The bytes of the PNG file of `image`, made in memory; frees the image.
// Throws std::runtime_error with `failure` and libpng's reason.
std::vector<std::uint8_t> encoded(png_image& image, const void* pixels, const void* colour_map,
                                  const std::string& failure) {
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colour_map) != 0;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colour_map) != 0;
    bytes.resize(size);
  }
  const std::string message = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error(failure + ": " + message);
  return bytes;
}

}  // namespace

void write_png(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0 || rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
    throw std::runtime_error("picture too small for its size: " + path.string());
  }
  png_image image = image_of(width, height, PNG_FORMAT_RGB);
  image.flags = PNG_IMAGE_FLAG_FAST;  // a recording writes many pictures; speed over size
  // Made in memory first, so the file is written as every output is.
  const std::vector<std::uint8_t> bytes = encoded(image, rgb.data(), nullptr, "cannot write " + path.string());
  OutputFile out(path);
  out.write(bytes);
  out.commit();
}

std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> palette, IndexZero zero) {
  constexpr std::size_t kMaxColours = 256;
  if (width <= 0 || height <= 0 || indices.size() != std::size_t(width) * std::size_t(height) ||
      palette.empty() || palette.size() % 3 != 0 || palette.size() > kMaxColours * 3) {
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
