#pragma once
// Banks for tests: members packed with the project's own encoder, and banks in
// memory split into their members as trelkbank streams them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/bank_format.h"

namespace trelk::testing {

struct Member {
  std::string name;  // stored as given: upper-case it for a member the reader can find
  std::vector<std::uint8_t> data;
  std::optional<std::int32_t> unpacked_size{};  // what the entry declares; the data's size when not given
};

std::vector<std::uint8_t> bank_bytes(const std::vector<Member>& members);

struct BankMember {
  bank::BankEntry entry;
  std::size_t offset = 0;                // of the entry in the bank
  std::span<const std::uint8_t> packed;  // the member's packed data, inside the bank
};

struct BankScan {
  std::vector<BankMember> members;  // every whole member before the first defect
  std::string defect;               // empty when the whole bank is sound
};

// Splits a bank held in memory into its members. Stops at the first defect that
// BankStream finds (an entry cut short, a name over 12 characters, a negative size, a
// packed size shorter than any stream, packed data running past the end of the bank)
// and describes it in `defect` with its offset.
BankScan ScanBank(std::span<const std::uint8_t> bank);

}  // namespace trelk::testing
