/*
 * Converts the score table between its file bytes and rows in memory, checks rows against their
 * stored sum and puts a new score in. Decoding and encoding use the same fixed offsets, so a table
 * that was only read goes back byte for byte. InsertScore finds the place, shifts the lower rows
 * down and stores the name, then the sum that RowPasses later compares. The rows are taken to be
 * in descending order already; nothing here sorts them.
 */
#include "app/score_table.h"

#include <algorithm>

#include "base/byte_order.h"

namespace trelk {

std::string ScoreEntry::name() const {
  if (!name_length_valid()) return {};
  return std::string(Name.begin() + 1, Name.begin() + 1 + Name[0]);
}

ScoreTable ScoreTable::decode(std::span<const std::uint8_t, kSize> bytes) {
  ScoreTable table;
  for (std::size_t r = 0; r < kRows; ++r) {
    const auto row = bytes.subspan(r * ScoreEntry::kSize, ScoreEntry::kSize);
    ScoreEntry& e = table.rows[r];
    std::copy_n(row.begin(), e.Name.size(), e.Name.begin());
    // Rows are packed without padding: name in bytes 0 to 10, score in 11 to 14, level in 15, sum
    // in 16 to 19. The offsets must stay equal to those in encode().
    e.Score = static_cast<std::int32_t>(load_u32le(row, 11));
    e.LevelCode = row[15];
    e.NameSum = static_cast<std::int32_t>(load_u32le(row, 16));
  }
  return table;
}

std::array<std::uint8_t, ScoreTable::kSize> ScoreTable::encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  for (std::size_t r = 0; r < kRows; ++r) {
    const auto row = std::span(bytes).subspan(r * ScoreEntry::kSize, ScoreEntry::kSize);
    const ScoreEntry& e = rows[r];
    std::copy(e.Name.begin(), e.Name.end(), row.begin());
    store_u32le(row, 11, static_cast<std::uint32_t>(e.Score));
    row[15] = e.LevelCode;
    store_u32le(row, 16, static_cast<std::uint32_t>(e.NameSum));
  }
  return bytes;
}

std::int32_t NameChecksum(std::string_view name) {
  std::uint32_t sum = 0;
  for (const char c : name) sum += static_cast<std::uint8_t>(c);
  return static_cast<std::int32_t>(sum);
}

bool RowPasses(const ScoreEntry& row) { return row.name_length_valid() && NameChecksum(row.name()) == row.NameSum; }

bool Qualifies(const ScoreTable& table, std::int32_t score) { return score > table.rows[ScoreTable::kRows - 1].Score; }

namespace {

// A tie goes above the older row: with 500, 400, 300, 200, 100 a score of 300 gets place 2. The
// final return serves a score below every row, which InsertScore then turns away before changing
// anything.
std::size_t insert_position(const ScoreTable& table, std::int32_t score) {
  for (std::size_t r = 0; r < ScoreTable::kRows; ++r) {
    if (table.rows[r].Score <= score) return r;
  }
  return ScoreTable::kRows - 1;
}

void clamp_level(SettingsRecord& settings) {
  if (settings.LevelMajor == 5 && settings.LevelMinor == 1) {
    settings.LevelMajor = 4;
    settings.LevelMinor = 5;
  } else if (settings.LevelMinor > 5) {
    settings.LevelMinor = 5;
  }
}

}  // namespace

void InsertScore(ScoreTable& table, SettingsRecord& settings, std::string& player_name) {
  const std::int32_t score = settings.Score;
  const std::size_t p = insert_position(table, score);
  if (score < table.rows[ScoreTable::kRows - 1].Score) return;
  // Runs from the bottom up, so each row is copied down before it is overwritten.
  for (std::size_t r = ScoreTable::kRows - 1; r > p; --r) table.rows[r] = table.rows[r - 1];

  for (char& c : player_name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  ScoreEntry& row = table.rows[p];
  const std::size_t length = std::min(player_name.size(), ScoreEntry::kNameCapacity);
  row.Name[0] = static_cast<std::uint8_t>(length);
  std::copy_n(player_name.begin(), length, row.Name.begin() + 1);
  row.Score = score;
  // Summed from the stored name, after lower-casing and the cut to ten characters; the sum of a
  // longer, uncut name would not match in RowPasses.
  row.NameSum = NameChecksum(row.name());

  // Clamping comes before packing, so level 5-1 is stored as 4-5: 4 * 16 + 5 = 69.
  clamp_level(settings);
  row.LevelCode = static_cast<std::uint8_t>(settings.LevelMajor * 16 + settings.LevelMinor);
}

}  // namespace trelk
