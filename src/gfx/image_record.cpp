/*
 * Measures and reads one image record in two calls: PeekRecordSize gives the size that the
 * caller's block must have, then ReadRecord, from the same position, fills that block.
 */
#include "gfx/image_record.h"

#include <algorithm>
#include <array>

#include "base/byte_order.h"
#include "gfx/image_blit.h"

namespace trelk {

namespace {
// Pieces this large never run past the end of a normalized pointer's segment.
constexpr std::uint16_t kPiece = 0x8000;
}  // namespace

std::optional<std::uint16_t> PeekRecordSize(BankReader& bank) {
  std::array<std::uint8_t, kImageHeader> header{};
  if (bank.BankRead(header) < header.size()) return std::nullopt;
  bank.BankSkip(-static_cast<std::int16_t>(kImageHeader));
  const std::uint32_t width = load_u16le(header, 0);
  const std::uint32_t height = load_u16le(header, 2);
  // The largest product, 65535 x 65535, plus 4 is 4294836229, which still fits in 32 bits, so the
  // test below sees the true size.
  const std::uint32_t size = kImageHeader + width * height;
  if (size > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(size);
}

std::uint16_t ReadRecord(BankReader& bank, FarPtr block, std::uint16_t size) {
  std::uint32_t done = 0;
  while (done < size) {
    // A record of 40000 bytes goes as 32768 and then 7232.
    const auto piece = static_cast<std::uint16_t>(std::min<std::uint32_t>(kPiece, size - done));
    const std::uint16_t got = bank.BankRead(Advance(block, done), piece);
    done += got;
    if (got < piece) break;
  }
  return static_cast<std::uint16_t>(done);
}

}  // namespace trelk
