#pragma once
// TRELK.TOP: five rows of 20 bytes, the best score first. A row keeps every
// byte it was read with, so rows that are not shown are written back as read.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/settings_record.h"

namespace trelk {

struct ScoreEntry {
  static constexpr std::size_t kSize = 20;
  static constexpr std::size_t kNameCapacity = 10;

  // A length-prefixed string: the length, then room for ten characters. The
  // characters behind the length are not significant but are kept.
  std::array<std::uint8_t, 1 + kNameCapacity> Name{};
  std::int32_t Score = 0;
  std::uint8_t LevelCode = 0;  // major number in the high 4 bits, minor in the low 4
  std::int32_t NameSum = 0;

  // The name's characters; nothing for a length above the capacity.
  std::string name() const;
  bool name_length_valid() const { return Name[0] <= kNameCapacity; }
};

struct ScoreTable {
  static constexpr std::size_t kRows = 5;
  static constexpr std::size_t kSize = kRows * ScoreEntry::kSize;

  std::array<ScoreEntry, kRows> rows{};

  static ScoreTable decode(std::span<const std::uint8_t, kSize> bytes);
  std::array<std::uint8_t, kSize> encode() const;
};

// The sum of the name's character codes, each taken as 0..255.
std::int32_t NameChecksum(std::string_view name);

// The row test of the table display: the stored sum matches the name. A row
// whose length byte is above 10 fails, and nothing past its 20 bytes is read.
bool RowPasses(const ScoreEntry& row);

// A score enters the table only when it beats the fifth row; equal is not enough.
bool Qualifies(const ScoreTable& table, std::int32_t score);

// Puts the game's score in at its place, moving the rows below it down and
// dropping the last. Turns `player_name` to lower case and clamps the level
// fields of the record, as the saved files then hold them.
void InsertScore(ScoreTable& table, SettingsRecord& settings, std::string& player_name);

}  // namespace trelk
