#include "gif_palette.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <iterator>

#include "system/failure.h"

namespace trelk::video {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

GifPalette::GifPalette(std::span<const std::uint32_t> first) {
  first_.fill(kOpaque);
  for (std::size_t i = 0; i < first.size() && i < kColours; ++i) {
    first_[i] = kOpaque | first[i];
    first_index_[first_[i]] = static_cast<std::uint8_t>(i);
  }
}

void GifPalette::index(std::span<const std::uint8_t> rgb, int width, std::span<std::uint8_t> indices) {
  width_ = static_cast<std::size_t>(width);
  read_colours(rgb);
  if (!index_in_first(indices)) index_own(indices);
  if (!file_palette_) {
    file_palette_ = colours_;
  } else if (colours_ == *file_palette_ && seems_unchanged(indices)) {
    set_apart(indices);
  }
  before_.assign(indices.begin(), indices.end());
  shown_.swap(pixels_);
}

// Pictures enlarged by whole factors repeat most rows: each is read once.
void GifPalette::read_colours(std::span<const std::uint8_t> rgb) {
  const std::size_t rows = rgb.size() / 3 / width_;
  const std::size_t row_bytes = width_ * 3;
  pixels_.resize(rows * width_);
  same_as_above_.assign(rows, false);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = rgb.data() + y * row_bytes;
    std::uint32_t* out = pixels_.data() + y * width_;
    if (y > 0 && std::memcmp(row, row - row_bytes, row_bytes) == 0) {
      same_as_above_[y] = true;
      std::copy_n(out - width_, width_, out);
      continue;
    }
    for (std::size_t x = 0; x < width_; ++x, row += 3) {
      out[x] = kOpaque | std::uint32_t{row[0]} << 16 | std::uint32_t{row[1]} << 8 | row[2];
    }
  }
}

bool GifPalette::index_in_first(std::span<std::uint8_t> indices) {
  std::uint32_t last = 0;
  std::uint8_t index = 0;
  bool known = false;
  for (std::size_t y = 0; y < same_as_above_.size(); ++y) {
    std::uint8_t* out = indices.data() + y * width_;
    if (repeats(y)) {
      std::copy_n(out - width_, width_, out);
      continue;
    }
    const std::uint32_t* colours = pixels_.data() + y * width_;
    for (std::size_t x = 0; x < width_; ++x) {
      if (!known || colours[x] != last) {
        const auto at = first_index_.find(colours[x]);
        if (at == first_index_.end()) return false;
        last = colours[x];
        index = at->second;
        known = true;
      }
      out[x] = index;
    }
  }
  colours_ = first_;
  return true;
}

// The picture's colours in the order they come: the whole picture is drawn.
void GifPalette::index_own(std::span<std::uint8_t> indices) {
  std::unordered_map<std::uint32_t, std::uint8_t> own;
  colours_.fill(kOpaque);
  for (std::size_t y = 0; y < same_as_above_.size(); ++y) {
    std::uint8_t* out = indices.data() + y * width_;
    if (repeats(y)) {
      std::copy_n(out - width_, width_, out);
      continue;
    }
    const std::uint32_t* colours = pixels_.data() + y * width_;
    for (std::size_t x = 0; x < width_; ++x) {
      if (x > 0 && colours[x] == colours[x - 1]) {
        out[x] = out[x - 1];
        continue;
      }
      const auto [at, added] = own.try_emplace(colours[x], static_cast<std::uint8_t>(own.size()));
      if (added) {
        if (own.size() > kColours) throw Failure(kExitFailed, "a picture of more than 256 colours cannot be a GIF's");
        colours_[at->second] = colours[x];
      }
      out[x] = at->second;
    }
  }
}

// Whether the encoder would leave a pixel of another colour as it was: its
// index the same as in the last picture, which had another palette.
bool GifPalette::seems_unchanged(std::span<const std::uint8_t> indices) const {
  if (before_.size() != indices.size()) return false;
  for (std::size_t y = 0; y < same_as_above_.size(); ++y) {
    const std::size_t at = y * width_;
    if (std::equal(pixels_.begin() + std::ptrdiff_t(at), pixels_.begin() + std::ptrdiff_t(at + width_),
                   shown_.begin() + std::ptrdiff_t(at))) {
      continue;  // the same colours: nothing there can seem unchanged wrongly
    }
    for (std::size_t p = at; p < at + width_; ++p) {
      if (indices[p] == before_[p] && pixels_[p] != shown_[p]) return true;
    }
  }
  return false;
}

// The file's palette made different, so the whole picture is drawn: an entry
// no pixel uses changed, or, with every entry used, the first two swapped.
void GifPalette::set_apart(std::span<std::uint8_t> indices) {
  std::bitset<kColours> used;
  for (const std::uint8_t i : indices) used.set(i);
  for (int i = 0; i < kColours; ++i) {
    if (!used[static_cast<std::size_t>(i)]) {
      colours_[static_cast<std::size_t>(i)] ^= 1;
      return;
    }
  }
  std::swap(colours_[0], colours_[1]);
  for (std::uint8_t& i : indices) i = i < 2 ? static_cast<std::uint8_t>(1 - i) : i;
}

namespace {

using ColourList = std::vector<std::uint32_t>;

ColourList joined(const ColourList& a, const ColourList& b) {
  ColourList both;
  std::ranges::set_union(a, b, std::back_inserter(both));
  return both;
}

struct Run {
  ColourList colours;
  std::size_t pictures = 0;
};

// The pictures cut into runs of at most 256 colours together, in order.
std::vector<Run> runs_of(const std::vector<ColourList>& colours) {
  std::vector<Run> runs;
  for (const ColourList& own : colours) {
    ColourList both = runs.empty() ? own : joined(runs.back().colours, own);
    if (runs.empty() || both.size() > GifPalette::kColours) {
      runs.push_back({own, 1});
    } else {
      runs.back().colours = std::move(both);
      ++runs.back().pictures;
    }
  }
  return runs;
}

}  // namespace

std::vector<std::uint32_t> first_palette(const std::vector<std::vector<std::uint32_t>>& colours) {
  if (colours.empty()) return {};
  // The first picture's colours, then the longest runs that fit with them.
  std::vector<Run> runs = runs_of(colours);
  std::ranges::stable_sort(runs, [](const Run& a, const Run& b) { return a.pictures > b.pictures; });
  ColourList together = colours.front();
  for (const Run& run : runs) {
    ColourList both = joined(together, run.colours);
    if (both.size() <= GifPalette::kColours) together = std::move(both);
  }
  return together;
}

}  // namespace trelk::video
