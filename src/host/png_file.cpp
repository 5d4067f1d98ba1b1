/*
 * Checks that the pixel buffer covers the stated size, then has libpng write it, turning either
 * failure into a std::runtime_error that names the path.
 */
#include "host/png_file.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace trelk {

void write_png(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgb) {
  // The signs are tested first, since a negative size cast to size_t would become huge. 320x200
  // needs 192000 bytes; extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
    throw std::runtime_error("picture too small for its size: " + path.string());
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;  // a recording writes many pictures; speed over size
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  const std::string message = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot write " + path.string() + ": " + message);
}

}  // namespace trelk
