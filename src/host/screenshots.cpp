/*
 * Saves a frame as a palette PNG under the first free numbered name. take draws the frame to
 * pixels, index_colours turns them into indices and a palette, and the encoded bytes are tried at
 * one name after another from next_ on, so a number once passed is not tried again.
 */
#include "host/screenshots.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/png_file.h"
#include "system/output_file.h"

namespace trelk {

namespace {

// The image's pixels as palette indices, and the palette (3 bytes a colour).
struct IndexedImage {
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> palette;
};

IndexedImage index_colours(const ScreenImage& image) {
  constexpr std::size_t kMaxColours = 256;
  IndexedImage out;
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  out.indices.reserve(image.pixels().size());
  for (const std::uint32_t pixel : image.pixels()) {
    // The size before the insertion is the new index, so the first colour gets 0. A 257th would
    // wrap to 0, but the check below throws before that index is used.
    auto [at, added] = index_of.try_emplace(pixel, static_cast<std::uint8_t>(index_of.size()));
    if (added) {
      if (index_of.size() > kMaxColours) throw std::runtime_error("more than 256 colours on the screen");
      for (const int shift : {16, 8, 0}) out.palette.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    out.indices.push_back(at->second);
  }
  return out;
}

std::string file_name(int number) {
  char name[24];
  std::snprintf(name, sizeof name, "trelk%04d.png", number);
  return name;
}

// Writes `bytes` beside and gives them the name `path`; false when
// something is at that name already (or comes there meanwhile).
bool create_new(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // symlink_status does not follow links, so a link that leads nowhere counts as a taken name too.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) return false;
  try {
    OutputFile out(path);
    out.write(bytes);
    return out.commit_new();
  } catch (const OutputFileError& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace

std::filesystem::path Screenshots::take(const Frame& frame) {
  image_.draw(frame);
  const IndexedImage indexed = index_colours(image_);
  const std::vector<std::uint8_t> png =
      encode_indexed_png(image_.width(), image_.height(), indexed.indices, indexed.palette);
  for (; next_ <= kMaxNumber; ++next_) {
    const std::filesystem::path path = dir_ / file_name(next_);
    if (create_new(path, png)) {
      // Moved on here because the return skips the loop's own increment.
      ++next_;
      return path;
    }
  }
  throw std::runtime_error("no free screenshot name left in " + dir_.string());
}

}  // namespace trelk
