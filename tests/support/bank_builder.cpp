#include "support/bank_builder.h"

#include "bank/bank_format.h"
#include "bank/implode.h"

namespace trelk::testing {

std::vector<std::uint8_t> bank_bytes(const std::vector<Member>& members) {
  std::vector<std::uint8_t> bank;
  for (const Member& m : members) {
    const auto packed = bank::Implode(m.data, {});
    bank::BankEntry entry = bank::MakeBankEntry(m.name, static_cast<std::int32_t>(packed.size()), 0);
    entry.unpacked_size = m.unpacked_size.value_or(static_cast<std::int32_t>(m.data.size()));
    const auto raw = bank::SerializeBankEntry(entry);
    bank.insert(bank.end(), raw.begin(), raw.end());
    bank.insert(bank.end(), packed.begin(), packed.end());
  }
  return bank;
}

}  // namespace trelk::testing
