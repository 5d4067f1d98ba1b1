#include "gfx/sprites.h"

#include <algorithm>
#include <string>

#include "gfx/image_blit.h"
#include "gfx/image_record.h"

namespace trelk {

namespace {

constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint16_t kSetTextMode = 0x0003;
constexpr std::int32_t kHundredPercent = 100 << 16;  // 100.0 in 16.16 fixed point
constexpr std::int64_t kOne = 1 << 16;

// The output pixels along one axis that land inside [0, room) of the
// destination and take their source pixel inside [0, source_size).
struct OutputRange {
  int first = 0;
  int end = 0;  // one past the last
};

OutputRange visible(int origin, int out_size, int room, std::uint16_t source_size, std::int64_t step) {
  const auto reachable = static_cast<int>((std::int64_t{source_size} * kOne + step - 1) / step);
  return {std::max(0, -origin), std::min({out_size, room - origin, reachable})};
}

}  // namespace

SpriteUnit::SpriteUnit(Machine& machine, BankReader& bank) : machine_(machine), bank_(bank) {}

void SpriteUnit::SpriteInit() { SpriteTable.fill(FarPtr{}); }

void SpriteUnit::memory_error(std::string_view name) {
  Registers regs;
  regs.ax = kSetTextMode;
  machine_.int86(kVideoInterrupt, regs);
  machine_.run_time().write_line(std::string(kMemoryError) + std::string(name));
  machine_.run_time().halt(kMemoryErrorCode);
}

void SpriteUnit::LoadSpriteBank(std::string_view name) {
  RunTime& rt = machine_.run_time();
  bank_.BankOpen(name);
  for (std::size_t k = 0; k < kTableSize && bank_.BankEof == 0; ++k) {
    const std::optional<std::uint16_t> size = PeekRecordSize(bank_);
    if (!size) break;
    if (*size > rt.max_avail()) memory_error(name);
    const FarPtr block = rt.get_mem(*size);
    if (ReadRecord(bank_, block, *size) < *size) {
      rt.free_mem(block, *size);
      break;
    }
    SpriteTable[k] = block;
  }
  bank_.BankClose();
}

void SpriteUnit::DrawSprite(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y, std::uint16_t) {
  if (sprite.is_null()) return;
  DrawClipped(machine_.memory(), sprite, destination, x, y);
}

void SpriteUnit::DrawSpriteScaled(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y,
                                  std::uint16_t row_length, std::uint16_t height, std::int16_t percent) {
  if (percent <= 0 || sprite.is_null()) return;
  Memory& memory = machine_.memory();
  const ImageSize size = ReadImageSize(memory, sprite);
  const std::int32_t step = kHundredPercent / percent;  // source pixels per output pixel
  const int out_width = static_cast<std::int16_t>(percent * size.width) / 100;
  const int out_height = static_cast<std::int16_t>(percent * size.height) / 100;
  if (out_width <= 0 || out_height <= 0) return;
  const OutputRange columns = visible(x, out_width, row_length, size.width, step);
  const OutputRange rows = visible(y, out_height, height, size.height, step);
  if (columns.end <= columns.first || rows.end <= rows.first) return;

  const auto step_whole = static_cast<std::uint32_t>(step >> 16);
  const auto step_fraction = static_cast<std::uint16_t>(step);
  const auto count = static_cast<std::size_t>(columns.end - columns.first);
  const std::int64_t first_column = std::int64_t{columns.first} * step;
  const std::int64_t first_row = std::int64_t{rows.first} * step;
  auto source_row = static_cast<std::uint32_t>(first_row >> 16);
  auto row_fraction = static_cast<std::uint16_t>(first_row);
  auto target = static_cast<std::uint32_t>((y + rows.first) * row_length + x + columns.first);
  for (int i = rows.first; i < rows.end; ++i) {
    const auto from = memory.read_span(Advance(sprite, kImageHeader + source_row * size.width), size.width);
    const auto to = memory.write_span(Advance(destination, target), count);
    auto column = static_cast<std::uint32_t>(first_column >> 16);
    auto column_fraction = static_cast<std::uint16_t>(first_column);
    for (std::size_t j = 0; j < count; ++j) {
      if (from[column] != 0) to[j] = from[column];
      const auto sum = static_cast<std::uint16_t>(column_fraction + step_fraction);
      column += step_whole + (sum < column_fraction ? 1 : 0);
      column_fraction = sum;
    }
    const auto sum = static_cast<std::uint16_t>(row_fraction + step_fraction);
    source_row += step_whole + (sum < row_fraction ? 1 : 0);
    row_fraction = sum;
    target += row_length;
  }
}

void SpriteUnit::GetScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                               std::uint16_t y2) {
  Memory& memory = machine_.memory();
  const std::size_t width = x2 - x1 + 1u;
  std::uint32_t packed = 0;
  for (std::uint32_t row = y1; row <= y2; ++row) {
    const auto from = memory.read_span(Advance(kScreen, row * kScreenWidth + x1), width);
    const auto to = memory.write_span(Advance(buffer, packed), width);
    std::copy(from.begin(), from.end(), to.begin());
    packed += static_cast<std::uint32_t>(width);
  }
}

void SpriteUnit::PutScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                               std::uint16_t y2) {
  Memory& memory = machine_.memory();
  const std::size_t width = x2 - x1 + 1u;
  std::uint32_t packed = 0;
  for (std::uint32_t row = y1; row <= y2; ++row) {
    const auto from = memory.read_span(Advance(buffer, packed), width);
    const auto to = memory.write_span(Advance(kScreen, row * kScreenWidth + x1), width);
    std::copy(from.begin(), from.end(), to.begin());
    packed += static_cast<std::uint32_t>(width);
  }
}

void SpriteUnit::CopyBlock(FarPtr source, FarPtr destination, std::uint16_t count) {
  Memory& memory = machine_.memory();
  const auto from = memory.read_span(Advance(source, 0), count);
  const auto to = memory.write_span(Advance(destination, 0), count);
  std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace trelk
