#pragma once
// A bank read from its start one member at a time through a pull function,
// never more than a read buffer in memory: it works on a pipe or a device and
// on banks larger than memory, and stops at the first defect.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include "bank/bank_format.h"
#include "bank/explode.h"

namespace trelk::bank {

// Puts up to `capacity` bytes into `buffer` and gives their count; 0 at the end.
using BankInput = std::function<std::size_t(std::uint8_t* buffer, std::size_t capacity)>;

// What is wrong with the bank and where, e.g. "entry at offset 28 (NEG): negative size".
class BankDefect : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shortest packed stream: the two header bytes and the 16-bit end code.
inline constexpr std::int32_t kShortestStream = 4;

class BankStream {
 public:
  explicit BankStream(BankInput input);

  // The next member's entry, or nothing at the end of the bank; whatever of
  // the previous member's data is unread is passed over first. Throws
  // BankDefect for an entry cut short, a name over 12 characters, a negative
  // size or a packed size under kShortestStream.
  std::optional<BankEntry> Next();
  // Where the entry that Next gave starts in the bank.
  std::uint64_t EntryOffset() const { return entry_offset_; }
  // Passes over the member's packed data. Throws BankDefect when it runs past
  // the end of the bank.
  void Skip();
  // Hands the member's packed data to `write` as it stands. Throws BankDefect
  // as Skip does.
  void Copy(const ExplodeWriter& write);
  // Unpacks the member; no more than its declared size reaches `write`. Then
  // passes over the rest of its data as Skip does.
  BoundedExplode Unpack(const ExplodeWriter& write);

 private:
  std::size_t read_packed(std::uint8_t* buffer, std::size_t capacity);
  std::size_t read_fully(std::uint8_t* buffer, std::size_t count);
  [[noreturn]] void defect(const std::string& what) const;

  BankInput input_;
  std::uint64_t position_ = 0;
  std::uint64_t entry_offset_ = 0;
  std::uint64_t pending_ = 0;  // packed bytes of the current member not read yet
  BankEntry entry_;
};

}  // namespace trelk::bank
