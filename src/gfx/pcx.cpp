#include "gfx/pcx.h"

#include <algorithm>
#include <climits>

#include "base/byte_order.h"
#include "gfx/image_blit.h"
#include "gfx/pcx_file.h"

namespace trelk {

namespace {

constexpr int kLongestRun = pcxfile::kRunCount;
// A row of a picture up to 320 wide keeps what its last run spills past its
// end: on the same row when the picture is narrow, on the next one otherwise.
constexpr int kRowReach = kScreenWidth + kLongestRun - 1;
constexpr std::uint32_t kFrameBytes = kScreenWidth * kScreenHeight;
constexpr FarPtr kScreen{0xA000, 0};

}  // namespace

// The coded pixels through a 2048-byte buffer, so that the bank reader is
// called once per 2048 bytes. The first byte taken fills it.
class PcxLoader::Input {
 public:
  explicit Input(BankReader& bank) : bank_(bank) {}

  // False once a refill finds nothing more in the member: a damaged picture
  // would otherwise go round its stale buffer for ever.
  bool next(std::uint8_t& byte) {
    if (fill_ == 0 || fill_ == kBufferSize) {
      if (bank_.BankRead(buffer_) == 0) return false;
      fill_ = 0;
    }
    byte = buffer_[fill_++];
    return true;
  }

 private:
  BankReader& bank_;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::uint16_t fill_ = 0;
};

PcxLoader::PcxLoader(Machine& machine, BankReader& bank, VideoUnit& video)
    : machine_(machine), bank_(bank), video_(video) {}

void PcxLoader::LoadPcx(std::string_view name) {
  video_.SetWritePage(0);
  const auto window = machine_.memory().write_span(kScreen, kFrameBytes);
  std::fill(window.begin(), window.end(), std::uint8_t{0});
  video_.SetDisplayPage(0);
  bank_.BankOpen(name);
  load_palette();
  std::array<std::uint8_t, 4> size{};
  bank_.BankSeek(kSizeFields);
  bank_.BankRead(std::span(size).first(2));
  bank_.BankRead(std::span(size).last(2));
  bank_.BankSeek(kPixelData);
  decode(load_u16le(size, 0), load_u16le(size, 2));
  bank_.BankClose();
}

void PcxLoader::load_palette() {
  // A declared size near the lowest value seeks before the start, as any size under 768 does.
  const std::int64_t palette_at = std::int64_t{bank_.BankSize} - static_cast<std::int64_t>(kPaletteBytes);
  bank_.BankSeek(static_cast<std::int32_t>(std::max<std::int64_t>(palette_at, INT32_MIN)));
  bank_.BankRead(video_.CurrentPalette);
  // 8-bit colour values to the DAC's 6 bits.
  for (std::uint8_t& value : video_.CurrentPalette) value = static_cast<std::uint8_t>(value >> 2);
  video_.TargetPalette = video_.CurrentPalette;
  video_.WorkingPalette = video_.CurrentPalette;
  video_.ApplyPalette();
}

void PcxLoader::decode(std::uint16_t width, std::uint16_t height) {
  Memory& memory = machine_.memory();
  Input input(bank_);
  const auto next = [&input](std::uint8_t& b) { return input.next(b); };
  const int keep = width > kScreenWidth ? kScreenWidth : width + kLongestRun - 1;
  const int rows = std::min<int>(height, kScreenHeight);
  std::array<std::uint8_t, kRowReach> row{};
  bool more = true;
  for (int y = 0; y < rows && more; ++y) {
    const pcxfile::RowEnd end = pcxfile::DecodeRow(next, width, std::span(row).first(static_cast<std::size_t>(keep)));
    more = end.more;
    const auto start = static_cast<std::uint32_t>(y * kScreenWidth);
    const auto reached = static_cast<std::size_t>(std::min({end.x, keep, static_cast<int>(kFrameBytes - start)}));
    if (reached == 0) continue;
    const auto to = memory.write_span(Advance(kScreen, start), reached);
    std::copy_n(row.begin(), reached, to.begin());
  }
}

}  // namespace trelk
