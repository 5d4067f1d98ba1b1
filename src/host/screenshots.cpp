#include "host/screenshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/png_file.h"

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

// Creates `path` with `bytes`; false when something is at that name already.
bool create_new(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      throw std::runtime_error("cannot write " + path.string() + ": " + why);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
  return true;
}

}  // namespace

std::filesystem::path Screenshots::take(const Frame& frame) {
  image_.draw(frame);
  const IndexedImage indexed = index_colours(image_);
  const std::vector<std::uint8_t> png = encode_indexed_png(image_.width(), image_.height(), indexed.indices, indexed.palette);
  for (; next_ <= kMaxNumber; ++next_) {
    const std::filesystem::path path = dir_ / file_name(next_);
    if (create_new(path, png)) {
      ++next_;
      return path;
    }
  }
  throw std::runtime_error("no free screenshot name left in " + dir_.string());
}

}  // namespace trelk
