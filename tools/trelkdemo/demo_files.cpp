/*
 * Builds the settings, score table and bank as byte vectors in memory, leaving the writing to the
 * caller. The settings and table are filled as records and encoded by their own types. The bank is
 * a plain run of entry and packed data pairs, with nothing before, between or after them.
 */
#include "demo_files.h"

#include <algorithm>

#include "app/score_table.h"
#include "bank/bank_format.h"
#include "base/settings_record.h"
#include "formats/implode.h"

namespace trelk::demo {

namespace {

// Name is a length byte followed by the characters, and the copy has no bounds check, so `name`
// must fit in the bytes after the first. NameSum is taken from the same text and has to change
// with it.
trelk::ScoreEntry row(const std::string& name, std::int32_t score, std::uint8_t level_code) {
  trelk::ScoreEntry e;
  e.Name[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), e.Name.begin() + 1);
  e.Score = score;
  e.LevelCode = level_code;
  e.NameSum = trelk::NameChecksum(name);
  return e;
}

}  // namespace

std::vector<std::uint8_t> demo_settings() {
  trelk::SettingsRecord settings;
  settings.SoundDevice = 2;  // the sound card, at 220h on IRQ 7
  settings.SbPort = 0x220;
  settings.SbIrq = 7;
  settings.PagingHardware = 0;  // Tseng: the prompt goes to both pages
  settings.LevelMajor = 3;
  settings.LevelMinor = 2;
  settings.Score = 45680;                                       // between the third and the fourth row
  settings.ControlKeys = {0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38};  // arrows, Ctrl, Alt
  const auto bytes = settings.encode();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> demo_table() {
  trelk::ScoreTable table;
  // Rows run from the highest score to the lowest.
  table.rows = {row("ada", 88000, 0x45), row("bix", 64200, 0x43), row("cleo", 50150, 0x34), row("dune", 21000, 0x25),
                row("eryn", 9500, 0x13)};
  const auto bytes = table.encode();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> demo_bank(const std::vector<DataFile>& files) {
  std::vector<std::uint8_t> bank;
  for (const DataFile& file : files) {
    // Packing comes first because the entry, which precedes the data, records the packed size as
    // well as the unpacked one.
    const auto packed = trelk::bank::Implode(file.bytes, {});
    const auto entry =
        trelk::bank::SerializeBankEntry(trelk::bank::MakeBankEntry(file.name, static_cast<std::int32_t>(packed.size()),
                                                                   static_cast<std::int32_t>(file.bytes.size())));
    bank.insert(bank.end(), entry.begin(), entry.end());
    bank.insert(bank.end(), packed.begin(), packed.end());
  }
  return bank;
}

}  // namespace trelk::demo
