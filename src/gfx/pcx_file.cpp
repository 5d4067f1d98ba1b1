#include "gfx/pcx_file.h"

#include <algorithm>

#include "base/byte_order.h"

namespace trelk::pcxfile {

namespace {

constexpr int kLongestRun = kRunCount;
constexpr std::uint8_t kPaletteMarker = 0x0C;
constexpr std::size_t kReadBuffer = 2048;  // the loader's
constexpr std::size_t kWindowAt = 4;
constexpr std::size_t kSizeAt = 12;
constexpr std::size_t kPlanesAt = 65;

std::vector<std::uint8_t> header(const Picture& picture) {
  std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
  bytes[0] = 0x0A;  // PCX
  bytes[1] = 5;     // the version with a 256-colour palette
  bytes[2] = 1;     // run-length coded
  bytes[3] = 8;     // bits a pixel
  const auto w = static_cast<std::uint16_t>(picture.width);
  const auto h = static_cast<std::uint16_t>(picture.height);
  store_u16le(bytes, 8, static_cast<std::uint16_t>(w - 1));
  store_u16le(bytes, 10, static_cast<std::uint16_t>(h - 1));
  store_u16le(bytes, kSizeAt, w);
  store_u16le(bytes, kSizeAt + 2, h);
  bytes[kPlanesAt] = 1;
  // No padding byte on odd widths: the program takes each row as exactly `width` pixels.
  store_u16le(bytes, 66, w);
  store_u16le(bytes, 68, 1);  // colour
  return bytes;
}

void code_row(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
  for (std::size_t x = 0; x < row.size();) {
    std::size_t run = 1;
    while (x + run < row.size() && run < kLongestRun && row[x + run] == row[x]) ++run;
    if (run > 1 || row[x] >= kRunMark) out.push_back(static_cast<std::uint8_t>(kRunMark | run));
    out.push_back(row[x]);
    x += run;
  }
}

// The coded bytes from offset 128 on, as the loader takes them: a refill
// reads up to 2048 bytes and keeps the rest of the buffer as it was; only a
// refill that reads nothing ends the data.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> file) : file_(file), at_(kHeaderBytes) {}

  bool next(std::uint8_t& byte) {
    if (fill_ == 0 || fill_ == kReadBuffer) {
      const std::size_t got = std::min(kReadBuffer, file_.size() - std::min(at_, file_.size()));
      if (got == 0) return false;
      std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(at_), got, buffer_.begin());
      at_ += got;
      fill_ = 0;
    }
    byte = buffer_[fill_++];
    return true;
  }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t at_;
  std::array<std::uint8_t, kReadBuffer> buffer_{};
  std::size_t fill_ = 0;
};

// The loader's walk, kept to the part of the screen inside the picture: a
// run past a row's end lands where the next row's own decoding, or nothing
// of the picture, goes.
bool decode(std::span<const std::uint8_t> file, int width, Picture& picture) {
  Input input(file);
  const auto next = [&input](std::uint8_t& b) { return input.next(b); };
  const auto row_bytes = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    if (!DecodeRow(next, width, std::span(picture.pixels).subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes))
             .more)
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Picture& picture) {
  std::vector<std::uint8_t> bytes = header(picture);
  const auto width = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    code_row(std::span(picture.pixels).subspan(static_cast<std::size_t>(y) * width, width), bytes);
  }
  bytes.push_back(kPaletteMarker);
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  return bytes;
}

std::optional<Shown> Decode(std::span<const std::uint8_t> file, std::string& error) {
  if (file.size() < kHeaderBytes + kPaletteBytes) {
    error = "too short for a PCX picture (" + std::to_string(file.size()) + " bytes, a header and a palette take " +
            std::to_string(kHeaderBytes + kPaletteBytes) + ")";
    return std::nullopt;
  }
  Shown shown;
  Header& h = shown.header;
  h.width = load_u16le(file, kSizeAt);
  h.height = load_u16le(file, kSizeAt + 2);
  h.window_width = load_u16le(file, kWindowAt + 4) - load_u16le(file, kWindowAt) + 1;
  h.window_height = load_u16le(file, kWindowAt + 6) - load_u16le(file, kWindowAt + 2) + 1;
  h.bits = file[3];
  h.planes = file[kPlanesAt];
  if (h.width == 0 || h.height == 0) {
    error = "its size fields (bytes 12 to 15) say " + std::to_string(h.width) + "x" + std::to_string(h.height) +
            ": the program shows nothing of it";
    return std::nullopt;
  }
  Picture& p = shown.picture;
  p.width = std::min<int>(h.width, kScreenWidth);
  p.height = std::min<int>(h.height, kScreenHeight);
  p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0);
  shown.data_ended = !decode(file, h.width, p);
  std::copy_n(file.end() - kPaletteBytes, kPaletteBytes, p.palette.begin());
  return shown;
}

}  // namespace trelk::pcxfile
