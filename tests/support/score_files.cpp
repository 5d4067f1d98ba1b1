/*
 * Lays out the settings record and the score table at fixed byte offsets, with multi-byte numbers
 * low byte first. A table is its 20-byte rows back to back, without a header.
 */
#include "support/score_files.h"

namespace trelk::testing {

namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  // Unsigned shifts give the two's complement bytes: -2 becomes FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> settings_bytes(std::int32_t score, std::uint8_t level_major, std::uint8_t level_minor) {
  std::vector<std::uint8_t> b(53, 0);
  // The filler differs at each offset (A5h at 5, D4h at 52) and must come first, since the fields
  // below overwrite parts of it.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i);  // reserved bytes
  b[0] = 4;                                                                               // no sound
  b[1] = 0;
  b[2] = 0;
  b[3] = 0;
  b[6] = 0x20;
  b[7] = 0x02;
  b[8] = 7;
  b[9] = 0;
  b[19] = level_major;
  b[20] = level_minor;
  put32(b, 25, score);
  for (std::size_t i = 42; i < 48; ++i) b[i] = static_cast<std::uint8_t>(0x48 + i);
  b[49] = 0;
  return b;
}

std::vector<std::uint8_t> row_bytes(const Row& row) {
  std::vector<std::uint8_t> b(20, 0);
  // The length byte takes the name's full size, while at most ten characters are stored and
  // summed, as the score starts at 11.
  b[0] = static_cast<std::uint8_t>(row.name.size());
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < row.name.size() && i < 10; ++i) {
    b[1 + i] = static_cast<std::uint8_t>(row.name[i]);
    sum += static_cast<std::uint8_t>(row.name[i]);
  }
  put32(b, 11, row.score);
  b[15] = row.level_code;
  // The sum of the stored characters: "ann" gives 97 + 110 + 110 = 317, stored as 3D 01 00 00.
  put32(b, 16, sum);
  return b;
}

std::vector<std::uint8_t> table_bytes(const std::vector<Row>& rows) {
  std::vector<std::uint8_t> b;
  for (const Row& r : rows) {
    const auto bytes = row_bytes(r);
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
  return b;
}

std::vector<Row> sample_rows() {
  return {{"ann", 900, 0x45}, {"bob", 800, 0x32}, {"cy", 700, 0x25}, {"dora", 600, 0x13}, {"ed", 500, 0x11}};
}

}  // namespace trelk::testing
