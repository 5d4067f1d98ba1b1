/*
 * Loads sprites from a bank member into heap blocks, draws them at their own size or scaled, and
 * copies rectangles and blocks of memory. LoadSpriteBank puts far pointers into SpriteTable; the
 * drawing methods take such a pointer and read the sprite's size from the header at its start.
 * Unscaled drawing is left to DrawClipped, while scaling steps through the source in 16.16 fixed
 * point. Spans are checked against their segment before they are touched, and a scaled row that
 * does not fit is skipped.
 */
#include "gfx/sprites.h"

#include <algorithm>
#include <string>

#include "gfx/image_blit.h"
#include "gfx/image_record.h"
#include "support/video_mode.h"

namespace trelk {

namespace {

constexpr std::int32_t kHundredPercent = 100 << 16;  // 100.0 in 16.16 fixed point
constexpr std::int64_t kOne = 1 << 16;

// The output pixels along one axis that land inside [0, room) of the
// destination and take their source pixel inside [0, source_size).
struct OutputRange {
  int first = 0;
  int end = 0;  // one past the last
};

// Clips one axis before any pixel is touched, so the drawing loops need no edge tests. An origin
// of -5 starts at output pixel 5; an origin of 300 with room for 320 ends at 20.
OutputRange visible(int origin, int out_size, int room, std::uint16_t source_size, std::int64_t step) {
  // Rounded up, this is one past the last output pixel whose source position is still inside. For
  // 5 source pixels at step 2.0 it is 3: outputs 0, 1 and 2 take sources 0, 2 and 4.
  const auto reachable = static_cast<int>((std::int64_t{source_size} * kOne + step - 1) / step);
  return {std::max(0, -origin), std::min({out_size, room - origin, reachable})};
}

// One output row: `from` starts at the source column of the first output
// pixel, `fraction` is that column's fixed-point fraction.
void scale_row(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, std::uint16_t fraction,
               std::int32_t step) {
  const auto step_whole = static_cast<std::uint32_t>(step >> 16);
  const auto step_fraction = static_cast<std::uint16_t>(step);
  std::uint32_t column = 0;
  for (std::uint8_t& pixel : to) {
    if (from[column] != 0) pixel = from[column];
    // The 16-bit sum is smaller than the old fraction exactly when it wrapped, and that carry
    // moves on one more column. At 150 percent the step is 43690/65536, and the columns taken from
    // a fraction of 0 are 0, 0, 1, 1, 2.
    const auto sum = static_cast<std::uint16_t>(fraction + step_fraction);
    column += step_whole + (sum < fraction ? 1 : 0);
    fraction = sum;
  }
}

}  // namespace

SpriteUnit::SpriteUnit(Machine& machine, BankReader& bank) : machine_(machine), bank_(bank) {}

void SpriteUnit::SpriteInit() { SpriteTable.fill(FarPtr{}); }

void SpriteUnit::memory_error(std::string_view name) {
  SetTextMode(machine_);
  machine_.run_time().write_line(std::string(kMemoryError) + std::string(name));
  machine_.run_time().halt(kMemoryErrorCode);
}

// Fills the table from entry 0 without emptying it first: entries past the last sprite loaded keep
// what they held. SpriteInit is the call that clears them.
void SpriteUnit::LoadSpriteBank(std::string_view name) {
  RunTime& rt = machine_.run_time();
  bank_.BankOpen(name);
  for (std::size_t k = 0; k < kTableSize && bank_.BankEof == 0; ++k) {
    const std::optional<std::uint16_t> size = PeekRecordSize(bank_);
    if (!size) break;
    // Tested before get_mem, so that lack of room ends in the message with the bank's name.
    if (*size > rt.max_avail()) memory_error(name);
    const FarPtr block = rt.get_mem(*size);
    if (ReadRecord(bank_, block, *size) < *size) {
      // A sprite cut short never reaches the table, so its block goes back here, with the same
      // size that it was taken with.
      rt.free_mem(block, *size);
      break;
    }
    SpriteTable[k] = block;
  }
  bank_.BankClose();
}

void SpriteUnit::DrawSprite(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y, std::uint16_t) {
  // Entries cleared by SpriteInit are null and draw nothing.
  if (sprite.is_null()) return;
  DrawClipped(machine_.memory(), sprite, destination, x, y);
}

void SpriteUnit::DrawSpriteScaled(FarPtr sprite, FarPtr destination, std::int16_t x, std::int16_t y,
                                  std::uint16_t row_length, std::uint16_t height, std::int16_t percent) {
  if (percent <= 0 || sprite.is_null()) return;
  Memory& memory = machine_.memory();
  const ImageSize size = ReadImageSize(memory, sprite);
  // 50 percent gives 131072, or 2.0. Even the largest percent, 32767, gives 200, so the step is
  // never 0 when visible() divides by it.
  const std::int32_t step = kHundredPercent / percent;  // source pixels per output pixel
  // The product is cut to 16 signed bits before the division: 200 percent of a width of 200 is
  // 40000, which turns into -25536 and then -255, and the test below draws nothing.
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
  // Only the source columns that are drawn are read: a wide sprite's whole
  // row may not fit in its segment.
  const auto source_first = static_cast<std::uint32_t>(first_column >> 16);
  // Must reach the last column that scale_row looks up, as it indexes without a check. At step
  // 2.0, output columns 2 to 4 take source columns 4 to 8, a span of 5.
  const auto source_span = static_cast<std::size_t>(((std::int64_t{columns.end - 1} * step) >> 16) - source_first + 1);
  auto source_row = static_cast<std::uint32_t>(first_row >> 16);
  auto row_fraction = static_cast<std::uint16_t>(first_row);
  // For a negative x or y, visible() starts at -x or -y, so neither sum is below 0 here.
  auto target = static_cast<std::uint32_t>((y + rows.first) * row_length + x + columns.first);
  for (int i = rows.first; i < rows.end; ++i) {
    const FarPtr source = Advance(sprite, kImageHeader + source_row * size.width + source_first);
    const FarPtr output = Advance(destination, target);
    if (memory.span_fits(source, source_span) && memory.span_fits(output, count)) {
      scale_row(memory.read_span(source, source_span), memory.write_span(output, count),
                static_cast<std::uint16_t>(first_column), step);
    }
    // The same carry as in scale_row, now from one source row to the next. It runs for skipped
    // rows too, which keeps the later ones in place.
    const auto sum = static_cast<std::uint16_t>(row_fraction + step_fraction);
    source_row += step_whole + (sum < row_fraction ? 1 : 0);
    row_fraction = sum;
    target += row_length;
  }
}

void SpriteUnit::GetScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
  copy_rect(buffer, x1, y1, x2, y2, false);
}

void SpriteUnit::PutScreenRect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
  copy_rect(buffer, x1, y1, x2, y2, true);
}

// A rectangle outside the screen, or with its corners swapped, copies nothing;
// a row whose buffer part runs off its segment is left out.
void SpriteUnit::copy_rect(FarPtr buffer, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                           bool to_screen) {
  // Both corners belong to the rectangle: x1 = 10 and x2 = 19 make rows of 10 bytes. This test
  // also keeps each screen row inside the 64000 bytes of the screen, so only the buffer's part is
  // checked below.
  if (x1 > x2 || y1 > y2 || x2 >= kScreenWidth || y2 >= kScreenHeight) return;
  Memory& memory = machine_.memory();
  const std::size_t width = x2 - x1 + 1u;
  std::uint32_t packed = 0;
  for (std::uint32_t row = y1; row <= y2; ++row) {
    const FarPtr screen = Advance(kScreen, row * kScreenWidth + x1);
    const FarPtr part = Advance(buffer, packed);
    // Rows lie in the buffer without gaps. Moving on before the check keeps the following rows at
    // their own places when one is left out.
    packed += static_cast<std::uint32_t>(width);
    if (!memory.span_fits(part, width)) continue;
    const auto from = memory.read_span(to_screen ? part : screen, width);
    const auto to = memory.write_span(to_screen ? screen : part, width);
    std::copy(from.begin(), from.end(), to.begin());
  }
}

void SpriteUnit::CopyBlock(FarPtr source, FarPtr destination, std::uint16_t count) {
  Memory& memory = machine_.memory();
  // Moving by 0 keeps the address but normalizes the pointer, so a large offset in the caller's
  // pointer does not make the block seem to run off its segment.
  const FarPtr from = Advance(source, 0);
  const FarPtr to = Advance(destination, 0);
  if (memory.span_fits(from, count) && memory.span_fits(to, count)) {
    const auto bytes = memory.read_span(from, count);
    std::copy(bytes.begin(), bytes.end(), memory.write_span(to, count).begin());
    return;
  }
  // Across the video window's edge (or past the end of memory) byte by byte.
  for (std::uint32_t i = 0; i < count; ++i) {
    const FarPtr byte_from = Advance(from, i);
    const FarPtr byte_to = Advance(to, i);
    // Each byte is judged on its own: one that fits at both ends is copied even when its
    // neighbours are not.
    if (memory.span_fits(byte_from, 1) && memory.span_fits(byte_to, 1)) memory.write8(byte_to, memory.read8(byte_from));
  }
}

}  // namespace trelk
