// Layout of a bank file: members back to back, each a 26-byte entry followed by its packed
// data, with no file header, directory or end marker. Integers are little-endian.
//
//   offset  size  field
//        0     5  free for the writer; never read
//        5     1  name length n, 0..12
//        6    12  name characters; the first n count, the rest are never looked at
//       18     4  packed size: signed count of packed bytes after the entry
//       22     4  unpacked size: signed size of the member once unpacked
//
// Names are DOS names (up to 8 characters, a point, up to 3), stored in upper case and
// compared exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trelk::bank {

inline constexpr std::size_t kBankEntrySize = 26;
inline constexpr std::size_t kBankNameCapacity = 12;

struct BankEntry {
  std::array<std::uint8_t, 5> free{};  // whatever the writer put there
  std::uint8_t name_length = 0;        // as stored: a sound entry has 0..12
  std::array<char, kBankNameCapacity> name_chars{};
  std::int32_t packed_size = 0;
  std::int32_t unpacked_size = 0;

  // The first name_length characters, at most 12.
  std::string_view Name() const;
};

// Reads the fields as they are stored; BankStream::Next and the bank reader check them.
BankEntry ParseBankEntry(std::span<const std::uint8_t, kBankEntrySize> bytes);
std::array<std::uint8_t, kBankEntrySize> SerializeBankEntry(const BankEntry& entry);

// An entry with zeroed free bytes. Throws std::invalid_argument for a name over 12
// characters or a negative size.
BankEntry MakeBankEntry(std::string_view name, std::int32_t packed_size, std::int32_t unpacked_size);

// True for a DOS 8.3 name: 1 to 8 characters, optionally a point and 1 to 3 more, all
// letters (either case), digits or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~. So it never
// holds a path separator, "..", a space or a control character.
bool IsDosName(std::string_view name);

// Upper-cases the letters a to z only, as DOS does.
std::string UpperDosName(std::string_view name);

}  // namespace trelk::bank
