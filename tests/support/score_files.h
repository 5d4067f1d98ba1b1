#pragma once
// TRELK.CFG and TRELK.TOP as a game would leave them, built byte by byte so
// that the tests do not lean on the code under test.
#include <cstdint>
#include <string>
#include <vector>

namespace trelk::testing {

struct Row {
  std::string name;
  std::int32_t score = 0;
  std::uint8_t level_code = 0;
};

std::vector<std::uint8_t> settings_bytes(std::int32_t score, std::uint8_t level_major = 0,
                                         std::uint8_t level_minor = 0);
std::vector<std::uint8_t> row_bytes(const Row& row);
std::vector<std::uint8_t> table_bytes(const std::vector<Row>& rows);

// The table 900, 800, 700, 600, 500 with valid names.
std::vector<Row> sample_rows();

}  // namespace trelk::testing
