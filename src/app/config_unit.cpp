#include "app/config_unit.h"

#include <array>

#include "app/whole_file.h"

namespace trelk {

namespace {
constexpr const char* kNotSaved = "The score table was not saved: ";
constexpr const char* kBothOld = "; TRELK.CFG and TRELK.TOP are the old ones.";
}  // namespace

void ConfigUnit::LoadSettings() {
  // Taking the lock clears what a killed save left; no save of another run
  // comes between the two files.
  const FolderLock lock(dos_);
  const DosResult cfg = dos_.open(kSettingsFile, OpenMode::kReadWrite);
  if (!cfg.ok()) {
    SettingsReadFailed = 1;
    // A missing file is the game's first run; one that is there but cannot be
    // written costs the player the table, so say why it shows empty.
    if (cfg.error != dos_error::kFileNotFound) {
      report(std::string("TRELK.CFG cannot be opened for writing") + DosErrorText(cfg.error) +
             ": the settings and the score table were not read.");
    }
    return;
  }
  const auto handle = static_cast<std::uint16_t>(cfg.value);
  SettingsReadFailed = 0;
  std::array<std::uint8_t, SettingsRecord::kSize> record{};
  const DosResult got = dos_.read(handle, record);
  if (!got.ok() || got.value < record.size()) SettingsReadFailed = 1;
  settings = SettingsRecord::decode(record);
  dos_.close(handle);

  table_read_ = true;
  const DosResult top = dos_.open(kTableFile, OpenMode::kReadWrite);
  if (!top.ok()) return;
  std::array<std::uint8_t, ScoreTable::kSize> rows{};
  dos_.read(static_cast<std::uint16_t>(top.value), rows);
  table = ScoreTable::decode(rows);
  dos_.close(static_cast<std::uint16_t>(top.value));
}

bool ConfigUnit::table_on_disk() {
  const DosResult top = dos_.open(kTableFile, OpenMode::kRead);
  if (top.ok()) dos_.close(static_cast<std::uint16_t>(top.value));
  return top.error != dos_error::kFileNotFound;
}

void ConfigUnit::report(const std::string& line) {
  const std::string text = line + "\r\n";
  dos_.write(Dos::kStandardError, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool ConfigUnit::SaveSettings() {
  // Without TRELK.CFG the table was never read; writing the one in memory
  // would throw away a table that is still on disk.
  if (!table_read_ && table_on_disk()) {
    report("The score table was not saved: TRELK.TOP was not read, since TRELK.CFG could not be opened.");
    return false;
  }
  // The table first: it is what a player would lose, and a new TRELK.CFG
  // never stands beside the old table.
  const auto top = table.encode();
  const auto cfg = settings.encode();
  const NewFile files[] = {{kTableFile, top}, {kSettingsFile, cfg}};
  const Replaced done = ReplaceWhole(dos_, files);
  if (done.files == 0 && done.failure) {
    report(kNotSaved + *done.failure + kBothOld);
    return false;
  }
  if (done.failure) {
    report("The score table was saved, but " + *done.failure + ": TRELK.TOP is the new one, TRELK.CFG the old one.");
    return false;
  }
  table_read_ = true;
  return true;
}

}  // namespace trelk
