#pragma once
// Banks for tests: members packed with the project's own encoder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelk::testing {

struct Member {
  std::string name;  // stored as given: upper-case it for a member the reader can find
  std::vector<std::uint8_t> data;
  std::optional<std::int32_t> unpacked_size{};  // what the entry declares; the data's size when not given
};

std::vector<std::uint8_t> bank_bytes(const std::vector<Member>& members);

}  // namespace trelk::testing
