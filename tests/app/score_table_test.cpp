/*
 * Checks the five-row score table from its bytes up: decoding and encoding, the test of a row
 * against its name sum, and the insertion of a new row. Qualifies and InsertScore draw the line
 * differently: a score equal to the fifth row does not qualify, yet the insertion takes it.
 * InsertScore also changes its arguments, lowering the name and clamping the level in the settings
 * record.
 */
#include "app/score_table.h"

#include <gtest/gtest.h>

#include "support/score_files.h"

namespace trelk {
namespace {

using testing::Row;

// Pads the bytes with zeros to the fixed size that decode takes, so rows left out come out with
// score 0 and an empty name.
ScoreTable table_of(const std::vector<Row>& rows) {
  auto bytes = testing::table_bytes(rows);
  bytes.resize(ScoreTable::kSize, 0);
  return ScoreTable::decode(std::span<const std::uint8_t, ScoreTable::kSize>(bytes.data(), ScoreTable::kSize));
}

std::vector<std::int32_t> scores(const ScoreTable& t) {
  std::vector<std::int32_t> s;
  for (const auto& r : t.rows) s.push_back(r.Score);
  return s;
}

// 97 + 98 + 99 gives 294. The codes 255 and 1 give 256; read as signed characters they would give
// 0.
TEST(NameChecksum, SumsCharacterCodesAsUnsigned) {
  EXPECT_EQ(NameChecksum("abc"), 294);
  EXPECT_EQ(NameChecksum(""), 0);
  EXPECT_EQ(NameChecksum("\xFF\x01"), 256);
}

TEST(ScoreTable, DecodeEncodeKeepsEveryByte) {
  std::vector<std::uint8_t> bytes(ScoreTable::kSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const auto table = ScoreTable::decode(std::span<const std::uint8_t, ScoreTable::kSize>(bytes.data(), bytes.size()));
  const auto again = table.encode();
  EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()), bytes);
}

TEST(ScoreTable, RowTest) {
  ScoreTable t = table_of({{"abc", 5, 0}, {"", 0, 0}, {"abcdefghij", 4, 0}});
  EXPECT_TRUE(RowPasses(t.rows[0]));
  EXPECT_TRUE(RowPasses(t.rows[2])) << "ten letters fill the row and are valid";
  EXPECT_EQ(t.rows[2].name(), "abcdefghij");
  EXPECT_TRUE(RowPasses(t.rows[1])) << "an all-zero row passes";
  t.rows[0].NameSum = 295;
  EXPECT_FALSE(RowPasses(t.rows[0])) << "an edited sum fails";
  t.rows[1].Name[0] = 11;  // longer than the row can hold
  // name() is empty for this row and sums to 0, so the sum agrees and only the length byte can
  // fail the row.
  t.rows[1].NameSum = 0;
  EXPECT_FALSE(RowPasses(t.rows[1]));
  EXPECT_EQ(t.rows[1].name(), "");
}

TEST(ScoreTable, QualifiesOnlyAboveTheFifthRow) {
  const ScoreTable t = table_of(testing::sample_rows());
  EXPECT_TRUE(Qualifies(t, 501));
  EXPECT_FALSE(Qualifies(t, 500));
  EXPECT_FALSE(Qualifies(table_of({}), 0));
  // Scores compare as signed numbers, so -4 is above a fifth row of -5.
  EXPECT_TRUE(Qualifies(table_of({{"a", -5, 0}, {"b", -5, 0}, {"c", -5, 0}, {"d", -5, 0}, {"e", -5, 0}}), -4));
}

struct InsertCase {
  const char* what;
  std::int32_t score;
  std::vector<std::int32_t> expected;
  std::size_t row;
};

TEST(InsertScore, PutsTheRowInItsPlace) {
  const InsertCase cases[] = {
      {"middle", 700, {900, 800, 700, 700, 600}, 2},
      {"top", 1000, {1000, 900, 800, 700, 600}, 0},
      {"bottom", 501, {900, 800, 700, 600, 501}, 4},
      {"equal to the top goes above it", 900, {900, 900, 800, 700, 600}, 0},
      {"equal to a middle row goes above it", 800, {900, 800, 800, 700, 600}, 1},
      // The main sequence never asks for this (equal does not qualify), but the
      // insertion itself only refuses a score below the fifth row.
      {"equal to the fifth row takes its place", 500, {900, 800, 700, 600, 500}, 4},
  };
  for (const auto& c : cases) {
    ScoreTable t = table_of(testing::sample_rows());
    SettingsRecord s;
    s.Score = c.score;
    std::string name = "ABC";
    InsertScore(t, s, name);
    EXPECT_EQ(scores(t), c.expected) << c.what;
    EXPECT_EQ(t.rows[c.row].name(), "abc") << c.what;
    // 294 belongs to the lowered letters; "ABC" would sum to 198, so the name must be lowered
    // before it is summed.
    EXPECT_EQ(t.rows[c.row].NameSum, 294) << c.what;
    EXPECT_EQ(name, "abc") << c.what << ": the player's name itself is lowered";
  }
}

TEST(InsertScore, MovesWholeRowsDown) {
  ScoreTable t = table_of(testing::sample_rows());
  // A copy, taken before the call: the new 700 goes in above the old one, which moves from row 2
  // to row 3.
  const ScoreEntry old_third = t.rows[2];
  SettingsRecord s;
  s.Score = 700;
  std::string name = "Z";
  InsertScore(t, s, name);
  EXPECT_EQ(t.rows[3].Name, old_third.Name);
  EXPECT_EQ(t.rows[3].LevelCode, old_third.LevelCode);
  EXPECT_EQ(t.rows[4].Score, 600) << "500 is dropped";
}

TEST(InsertScore, ClampsTheLevel) {
  struct Case {
    std::uint8_t major, minor, code, saved_major, saved_minor;
  };
  // The code holds the major level in the high four bits and the minor in the low four: 5.1 is
  // clamped to 4.5 and stored as 0x45. For 17.3 only the low byte of 0x113 remains, 0x13, while
  // the settings keep 17.
  const Case cases[] = {{5, 1, 0x45, 4, 5},
                        {2, 7, 0x25, 2, 5},
                        {5, 2, 0x52, 5, 2},
                        {17, 3, 0x13, 17, 3},
                        // the clamp's edge: 6 is the first minor level cut to 5
                        {3, 6, 0x35, 3, 5},
                        {3, 5, 0x35, 3, 5},
                        {5, 6, 0x55, 5, 5}};
  for (const auto& c : cases) {
    ScoreTable t = table_of(testing::sample_rows());
    SettingsRecord s;
    s.Score = 1000;
    s.LevelMajor = c.major;
    s.LevelMinor = c.minor;
    std::string name = "X";
    InsertScore(t, s, name);
    EXPECT_EQ(t.rows[0].LevelCode, c.code) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(s.LevelMajor, c.saved_major);
    EXPECT_EQ(s.LevelMinor, c.saved_minor);
  }
}

TEST(InsertScore, BelowTheTableChangesNothing) {
  ScoreTable t = table_of(testing::sample_rows());
  const auto before = t.encode();
  SettingsRecord s;
  s.Score = 499;
  // An insertion would cut a minor level of 9 to 5, so this shows that a refused score leaves the
  // settings alone too.
  s.LevelMinor = 9;
  std::string name = "ABC";
  InsertScore(t, s, name);
  EXPECT_EQ(t.encode(), before);
  EXPECT_EQ(s.LevelMinor, 9);
}

}  // namespace
}  // namespace trelk
