/*
 * Turns a folder that has already been read into the report, as text or as JSON, and works out
 * where the sound card goes. Both forms take the same GameFolder and CardSeat and show the same
 * fields and rows. A file's contents are given only when its check is good, while its trouble is
 * told either way. The caller has to make the folder and the seat first, as the report functions
 * only put them into words.
 */
#include "folder_report.h"

#include <array>
#include <cstdio>

#include "app/config_unit.h"
#include "host/sound_card_place.h"
#include "named_settings.h"
#include "sound/sound_device.h"

namespace trelk::setup {

namespace {

// The high four bits go before the point and the low four after it, each in decimal: 23h gives
// "2.3" and 1Ah gives "1.10".
std::string level_text(std::uint8_t code) { return std::to_string(code >> 4) + "." + std::to_string(code & 0x0F); }

// Names may hold any byte; a terminal gets '?' for what it cannot show.
std::string printable(const std::string& name) {
  std::string text = name;
  for (char& c : text) {
    // Where char is signed, a byte from 80h up is negative and the first test catches it; where it
    // is unsigned, the second does.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u > 0x7E) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", u);  // a name's bytes read as Latin-1
      out += escaped.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Text that fills or overruns its column still gets one space, so two columns never run together.
// At width 14, "sb" gets 12 spaces.
std::string pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// A length byte out of range cannot say where the name ends, so then every byte after it is given.
std::string row_name(const ScoreEntry& row) {
  return row.name_length_valid() ? row.name() : std::string(row.Name.begin() + 1, row.Name.end());
}

std::string settings_text(const GameFolder& folder) {
  std::string out = std::string(ConfigUnit::kSettingsFile) + "\n";
  if (const auto trouble =
          GameFolder::trouble(ConfigUnit::kSettingsFile, folder.settings_check, SettingsRecord::kSize)) {
    out += "  " + *trouble + "\n";
  }
  // The record is zero unless the file was whole, and describing it would pass those zeros off as
  // stored settings.
  if (!folder.settings_check.good()) return out;
  for (const Field& field : describe(folder.settings)) {
    out += "  " + pad(field.name, 14) + pad(field.value, 36) + field.meaning + "\n";
  }
  return out;
}

std::string table_text(const GameFolder& folder) {
  std::string out = std::string(ConfigUnit::kTableFile) + "\n";
  if (const auto trouble = GameFolder::trouble(ConfigUnit::kTableFile, folder.table_check, ScoreTable::kSize)) {
    out += "  " + *trouble + "\n";
  }
  if (!folder.table_check.good()) return out;
  int place = 1;
  for (const ScoreEntry& row : folder.table.rows) {
    std::array<char, 96> line{};
    // printable also turns a zero byte of an overlong name into '?', which would otherwise end the
    // C string early.
    std::snprintf(line.data(), line.size(), "  %d. %-10s %11d  %-5s %s\n", place++, printable(row_name(row)).c_str(),
                  row.Score, level_text(row.LevelCode).c_str(), row_state(row).c_str());
    out += line.data();
  }
  return out;
}

// Gives members without their braces, so that the callers can add "fields" or "rows" to the same
// object.
std::string file_json(const char* file, const FileCheck& check, std::size_t full_size) {
  const auto trouble = GameFolder::trouble(file, check, full_size);
  // Indexed by FileCheck::State, so the words must keep the order of that enum; kShort is the one
  // called "damaged".
  const char* states[] = {"good", "missing", "damaged", "unreadable"};
  return "\"state\": " + json_string(states[static_cast<int>(check.state)]) +
         ", \"read_only\": " + (check.read_only ? "true" : "false") +
         ", \"problem\": " + (trouble ? json_string(*trouble) : "null");
}

std::string settings_json(const GameFolder& folder) {
  std::string out =
      "  \"settings\": {" + file_json(ConfigUnit::kSettingsFile, folder.settings_check, SettingsRecord::kSize);
  if (folder.settings_check.good()) {
    out += ", \"fields\": {";
    bool first = true;
    for (const Field& field : describe(folder.settings)) {
      // The comma goes before every field but the first, since JSON allows none after the last.
      out += std::string(first ? "" : ",") + "\n    " + json_string(field.name) +
             ": {\"value\": " + json_string(field.value) + ", \"meaning\": " + json_string(field.meaning) + "}";
      first = false;
    }
    out += "}";
  }
  return out + "}";
}

std::string table_json(const GameFolder& folder) {
  std::string out = "  \"table\": {" + file_json(ConfigUnit::kTableFile, folder.table_check, ScoreTable::kSize);
  if (folder.table_check.good()) {
    out += ", \"rows\": [";
    int place = 1;
    for (const ScoreEntry& row : folder.table.rows) {
      out += std::string(place > 1 ? "," : "") + "\n    {\"place\": " + std::to_string(place) +
             ", \"name\": " + json_string(row_name(row)) + ", \"score\": " + std::to_string(row.Score) +
             ", \"level\": " + json_string(level_text(row.LevelCode)) + ", \"state\": " + json_string(row_state(row)) +
             "}";
      ++place;
    }
    out += "]";
  }
  return out + "}";
}

std::string card_json(const CardSeat& card) {
  return "  \"sound_card\": {\"place\": " + json_string(card.place) + ", \"reason\": " + json_string(card.reason) + "}";
}

}  // namespace

CardSeat card_seat(const GameFolder& folder, const HostOptions& host) {
  if (host.sound_card_chosen) return {card_place_text(host.machine.sound_card), "as gameover.conf sets it"};
  const bool read = folder.settings_check.good();
  // A file that was not read whole is passed as nothing, not as its zero record, so that
  // card_place can tell missing settings from zero ones.
  const CardPlace place = card_place(read ? std::optional(folder.settings) : std::nullopt);
  const std::string at = card_place_text(place.at);
  if (place.why_default) return {at, "the default: " + *place.why_default};
  if (!UsesSoundCard(folder.settings.SoundDevice)) return {at, "the default: TRELK.CFG selects no card"};
  return {at, "where TRELK.CFG names it"};
}

std::string row_state(const ScoreEntry& row) {
  // Has to come before the checksum: an overlong name fails RowPasses too, and would be reported
  // as a wrong checksum.
  if (!row.name_length_valid()) return "name too long";
  return RowPasses(row) ? "ok" : "checksum wrong";
}

std::string report_text(const GameFolder& folder, const CardSeat& card) {
  return settings_text(folder) + table_text(folder) + "Card in gameover: " + card.place + ", " + card.reason + "\n";
}

std::string report_json(const GameFolder& folder, const CardSeat& card) {
  // Each part brings its own key and no comma, so the commas between the three are put here.
  return "{\n" + settings_json(folder) + ",\n" + table_json(folder) + ",\n" + card_json(card) + "\n}\n";
}

}  // namespace trelk::setup
