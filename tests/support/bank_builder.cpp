#include "support/bank_builder.h"

#include "bank/bank_format.h"
#include "bank/implode.h"

namespace trelk::testing {

std::vector<std::uint8_t> bank_bytes(const std::vector<Member>& members) {
  std::vector<std::uint8_t> bank;
  for (const Member& m : members) {
    const auto packed = bank::Implode(m.data, {});
    const auto entry = bank::SerializeBankEntry(bank::MakeBankEntry(
        m.name, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(m.data.size())));
    bank.insert(bank.end(), entry.begin(), entry.end());
    bank.insert(bank.end(), packed.begin(), packed.end());
  }
  return bank;
}

}  // namespace trelk::testing
