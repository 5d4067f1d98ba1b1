/*
 * Packs members into one contiguous bank, each a serialized entry directly followed by its packed
 * data, and splits such a bank again by feeding its bytes to BankStream.
 */
#include "support/bank_builder.h"

#include <algorithm>

#include "bank/bank_format.h"
#include "formats/bank_stream.h"
#include "formats/implode.h"

namespace trelk::testing {

std::vector<std::uint8_t> bank_bytes(const std::vector<Member>& members) {
  std::vector<std::uint8_t> bank;
  for (const Member& m : members) {
    const auto packed = bank::Implode(m.data, {});
    bank::BankEntry entry = bank::MakeBankEntry(m.name, static_cast<std::int32_t>(packed.size()), 0);
    // An explicit size lets the entry disagree with the data, while the packed bytes stay the
    // same.
    entry.unpacked_size = m.unpacked_size.value_or(static_cast<std::int32_t>(m.data.size()));
    const auto raw = bank::SerializeBankEntry(entry);
    bank.insert(bank.end(), raw.begin(), raw.end());
    bank.insert(bank.end(), packed.begin(), packed.end());
  }
  return bank;
}

BankScan ScanBank(std::span<const std::uint8_t> bank) {
  BankScan scan;
  std::size_t taken = 0;
  bank::BankStream stream([&](std::uint8_t* buffer, std::size_t capacity) {
    // With 10 bytes left and room for 4096 this hands over 10, then 0 on the next call.
    const std::size_t count = std::min(capacity, bank.size() - taken);
    std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>(taken), count, buffer);
    taken += count;
    return count;
  });
  try {
    while (const auto entry = stream.Next()) {
      const auto offset = static_cast<std::size_t>(stream.EntryOffset());
      stream.Skip();
      // Reached only once Skip has returned, so a defect thrown there leaves this member out and
      // keeps the earlier ones.
      scan.members.push_back(
          {*entry, offset, bank.subspan(offset + bank::kBankEntrySize, static_cast<std::size_t>(entry->packed_size))});
    }
  } catch (const bank::BankDefect& defect) {
    scan.defect = defect.what();
  }
  return scan;
}

}  // namespace trelk::testing
