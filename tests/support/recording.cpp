/*
 * Reads back a recording folder: the tab-separated frame list, a picture as plain RGB, and the
 * frame on show at a given time, which joins the two. Small helpers decode a word and wait for a
 * file.
 */
#include "support/recording.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace trelk::testing {

std::vector<RecordedFrame> recorded_frames(const std::filesystem::path& dir) {
  std::ifstream in(dir / "frames.tsv");
  std::vector<RecordedFrame> frames;
  std::string line;
  // Drops the heading; a list that cannot be opened yields no frames.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    RecordedFrame frame;
    std::string ms;
    std::getline(fields, ms, '\t');
    std::getline(fields, frame.crc32, '\t');
    std::getline(fields, frame.file, '\t');
    // std::stoll throws when the first field is no number, as on a blank line.
    frame.ms = std::stoll(ms);
    frames.push_back(frame);
  }
  return frames;
}

RgbPicture read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  RgbPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // The palette facts must be taken before `format` is set to RGB below, which makes libpng
  // convert and sets the buffer size.
  picture.colour_mapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  picture.colours = static_cast<int>(image.colormap_entries);
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
  return picture;
}

RgbPicture shown_before(const std::filesystem::path& dir, std::int64_t ms) {
  const auto frames = recorded_frames(dir);
  // Relies on frames in time order: with 0, 40 and 80, asking for 80 gives the frame at 40, asking
  // for 100 the one at 80, and asking for 0 an empty picture.
  const auto after = std::ranges::find_if(frames, [&](const RecordedFrame& f) { return f.ms >= ms; });
  return after == frames.begin() ? RgbPicture{} : read_png(dir / std::prev(after)->file);
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is widened first, so its shift cannot reach the sign bit of an int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

bool file_appears(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace trelk::testing
