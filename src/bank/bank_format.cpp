/*
 * Translates bank entries between their 26 stored bytes and a struct, and checks and upper-cases
 * member names. Parsing accepts whatever is stored, including a name length above 12 or a negative
 * size, so callers must check those before relying on them. MakeBankEntry is stricter and throws
 * instead. Since lookup compares names exactly, a name should go through UpperDosName before it is
 * stored or searched for.
 */
#include "bank/bank_format.h"

#include <algorithm>
#include <stdexcept>

#include "base/byte_order.h"

namespace trelk::bank {
namespace {

constexpr std::size_t kNameLengthOffset = 5;
constexpr std::size_t kNameOffset = 6;
constexpr std::size_t kPackedSizeOffset = 18;
constexpr std::size_t kUnpackedSizeOffset = 22;
constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;

// Tests the character ranges directly, so the answer does not depend on the locale, and codes
// above 127 are refused.
bool IsDosNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view{"!#$%&'()-@^_`{}~"}.find(c) != std::string_view::npos;
}

bool IsDosNamePart(std::string_view part, std::size_t max_length) {
  return !part.empty() && part.size() <= max_length && std::all_of(part.begin(), part.end(), IsDosNameChar);
}

}  // namespace

// The view points into this entry and must not outlive it. The limit keeps a stored length such as
// 200 from reaching past the 12 characters.
std::string_view BankEntry::Name() const {
  return {name_chars.data(), std::min<std::size_t>(name_length, kBankNameCapacity)};
}

BankEntry ParseBankEntry(std::span<const std::uint8_t, kBankEntrySize> bytes) {
  BankEntry entry;
  std::copy_n(bytes.begin(), entry.free.size(), entry.free.begin());
  entry.name_length = bytes[kNameLengthOffset];
  std::copy_n(bytes.begin() + kNameOffset, kBankNameCapacity, entry.name_chars.begin());
  // Loaded unsigned, then converted, so FF FF FF FF becomes -1 and a reader can recognise it as a
  // bad size.
  entry.packed_size = static_cast<std::int32_t>(load_u32le(bytes, kPackedSizeOffset));
  entry.unpacked_size = static_cast<std::int32_t>(load_u32le(bytes, kUnpackedSizeOffset));
  return entry;
}

std::array<std::uint8_t, kBankEntrySize> SerializeBankEntry(const BankEntry& entry) {
  std::array<std::uint8_t, kBankEntrySize> bytes{};
  std::copy(entry.free.begin(), entry.free.end(), bytes.begin());
  bytes[kNameLengthOffset] = entry.name_length;
  std::copy(entry.name_chars.begin(), entry.name_chars.end(), bytes.begin() + kNameOffset);
  store_u32le(bytes, kPackedSizeOffset, static_cast<std::uint32_t>(entry.packed_size));
  store_u32le(bytes, kUnpackedSizeOffset, static_cast<std::uint32_t>(entry.unpacked_size));
  return bytes;
}

BankEntry MakeBankEntry(std::string_view name, std::int32_t packed_size, std::int32_t unpacked_size) {
  // Only the length is checked; the characters and their case are stored as given.
  if (name.size() > kBankNameCapacity) throw std::invalid_argument("bank member name over 12 characters");
  if (packed_size < 0 || unpacked_size < 0) throw std::invalid_argument("negative bank member size");
  BankEntry entry;
  entry.name_length = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), entry.name_chars.begin());
  entry.packed_size = packed_size;
  entry.unpacked_size = unpacked_size;
  return entry;
}

bool IsDosName(std::string_view name) {
  const std::size_t point = name.find('.');
  if (point == std::string_view::npos) return IsDosNamePart(name, kMaxBaseLength);
  // The split is at the first point, and a point is no name character, so "A.B.C" fails on its
  // extension "B.C". "README." fails too, because its extension is empty.
  return IsDosNamePart(name.substr(0, point), kMaxBaseLength) &&
         IsDosNamePart(name.substr(point + 1), kMaxExtensionLength);
}

std::string UpperDosName(std::string_view name) {
  std::string upper{name};
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace trelk::bank
