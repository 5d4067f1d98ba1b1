/*
 * Walks a bank front to back, tracking the place in `position_` and the current member's unread
 * data in `pending_`. Next sets `pending_` from the entry; Skip, Copy and Unpack draw it down
 * through read_packed. Since Next skips what is left, a caller may ignore a member or stop partway
 * through it.
 */
#include "formats/bank_stream.h"

#include <algorithm>
#include <array>
#include <string>

namespace trelk::bank {

BankStream::BankStream(BankInput input) : input_(std::move(input)) {}

// A pull may give fewer bytes than asked, as pipes do, so this repeats until `count` is reached or
// a pull gives 0. The inner min keeps `got` within the buffer if the input reports too much.
std::size_t BankStream::read_fully(std::uint8_t* buffer, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const std::size_t n = std::min(input_(buffer + got, count - got), count - got);
    if (n == 0) break;
    got += n;
  }
  position_ += got;
  return got;
}

void BankStream::defect(const std::string& what) const {
  throw BankDefect("entry at offset " + std::to_string(entry_offset_) + what);
}

std::optional<BankEntry> BankStream::Next() {
  Skip();
  entry_offset_ = position_;
  std::array<std::uint8_t, kBankEntrySize> raw{};
  const std::size_t got = read_fully(raw.data(), raw.size());
  if (got == 0) return std::nullopt;
  // No bytes at all is the bank's normal end; 1 to 25 are a defect.
  if (got < raw.size()) defect(" is cut short (" + std::to_string(got) + " of 26 bytes)");
  entry_ = ParseBankEntry(raw);
  const std::string named = " (" + std::string{entry_.Name()} + ")";
  if (entry_.name_length > kBankNameCapacity) {
    defect(": name length " + std::to_string(entry_.name_length) + " is over 12");
  }
  if (entry_.packed_size < 0 || entry_.unpacked_size < 0) defect(named + ": negative size");
  if (entry_.packed_size < kShortestStream) {
    defect(named + ": packed size " + std::to_string(entry_.packed_size) + " is shorter than any stream");
  }
  // Negative sizes were rejected above; one cast to unsigned would become an enormous count.
  pending_ = static_cast<std::uint64_t>(entry_.packed_size);
  return entry_;
}

std::size_t BankStream::read_packed(std::uint8_t* buffer, std::size_t capacity) {
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, pending_));
  const std::size_t got = read_fully(buffer, want);
  pending_ -= got;
  if (got < want) {
    // Cleared before the throw, so that a later Skip or Next doesn't try to read the missing bytes
    // again.
    pending_ = 0;
    defect(" (" + std::string{entry_.Name()} + "): packed data runs past the end of the bank");
  }
  return got;
}

void BankStream::Skip() {
  Copy([](const std::uint8_t*, std::size_t) {});
}

void BankStream::Copy(const ExplodeWriter& write) {
  std::array<std::uint8_t, 1 << 16> piece;
  while (pending_ > 0) write(piece.data(), read_packed(piece.data(), piece.size()));
}

BoundedExplode BankStream::Unpack(const ExplodeWriter& write) {
  const BoundedExplode result =
      ExplodeAtMost([this](std::uint8_t* buffer, std::size_t capacity) { return read_packed(buffer, capacity); }, write,
                    static_cast<std::uint64_t>(entry_.unpacked_size));
  // Unpacking can end before the packed data does; this moves on to the next entry.
  Skip();
  return result;
}

}  // namespace trelk::bank
