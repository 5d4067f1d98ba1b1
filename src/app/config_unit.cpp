#include "app/config_unit.h"

#include <array>
#include <optional>

namespace trelk {

namespace {
constexpr const char* kNotSaved = "The score table was not saved: ";
constexpr const char* kBothOld = "; TRELK.CFG and TRELK.TOP are the old ones.";

std::string dos_error_text(std::uint16_t error) { return " (DOS error " + std::to_string(error) + ")"; }
}  // namespace

void ConfigUnit::LoadSettings() {
  const DosResult cfg = dos_.open(kSettingsFile, OpenMode::kReadWrite);
  if (!cfg.ok()) {
    SettingsReadFailed = 1;
    // A missing file is the game's first run; one that is there but cannot be
    // written costs the player the table, so say why it shows empty.
    if (cfg.error != dos_error::kFileNotFound) {
      report(std::string("TRELK.CFG cannot be opened for writing") + dos_error_text(cfg.error) +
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

std::optional<std::string> ConfigUnit::write_beside(const char* target, std::span<const std::uint8_t> bytes,
                                                    std::string& scratch) {
  // A fresh name for each run: two runs at once in one folder never share a scratch file.
  const DosResult created = dos_.create_unique("", scratch);
  if (!created.ok()) {
    return std::string("no new file can be made in the game folder") + dos_error_text(created.error);
  }
  const auto handle = static_cast<std::uint16_t>(created.value);
  const DosResult written = dos_.write(handle, bytes);
  const DosResult flushed = written.ok() && written.value == bytes.size() ? dos_.commit(handle) : DosResult{};
  const DosResult closed = dos_.close(handle);
  if (!written.ok()) return std::string("the new ") + target + " could not be written" + dos_error_text(written.error);
  if (written.value < bytes.size()) return std::string("the new ") + target + " could not be written whole (the disk is full)";
  if (!flushed.ok()) return std::string("the new ") + target + " did not reach the disk" + dos_error_text(flushed.error);
  if (!closed.ok()) return std::string("the new ") + target + " could not be closed" + dos_error_text(closed.error);
  return std::nullopt;
}

bool ConfigUnit::table_on_disk() {
  const DosResult top = dos_.open(kTableFile, OpenMode::kRead);
  if (top.ok()) dos_.close(static_cast<std::uint16_t>(top.value));
  return top.error != dos_error::kFileNotFound;
}

std::uint16_t ConfigUnit::replace_error(const char* target) {
  const DosResult file = dos_.open(target, OpenMode::kReadWrite);
  if (file.ok()) dos_.close(static_cast<std::uint16_t>(file.value));
  return file.error == dos_error::kFileNotFound ? dos_error::kNone : file.error;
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
  for (const char* target : {kSettingsFile, kTableFile}) {
    const std::uint16_t error = replace_error(target);
    if (error != dos_error::kNone) {
      report(kNotSaved + std::string(target) + " cannot be written" + dos_error_text(error) + kBothOld);
      return false;
    }
  }
  std::string top_scratch;
  std::string cfg_scratch;
  std::optional<std::string> failure = write_beside(kTableFile, table.encode(), top_scratch);
  if (!failure) failure = write_beside(kSettingsFile, settings.encode(), cfg_scratch);
  // The table first: it is what a player would lose. Both moves are one
  // service, so nothing (not even a closed window) comes between them.
  const Dos::Move moves[] = {{top_scratch, kTableFile}, {cfg_scratch, kSettingsFile}};
  const DosResult moved = failure ? DosResult{} : dos_.replace(moves);
  for (const std::string& scratch : {top_scratch, cfg_scratch}) {
    if (!scratch.empty() && (failure || !moved.ok())) dos_.erase(scratch);
  }
  if (failure) {
    report(kNotSaved + *failure + kBothOld);
    return false;
  }
  if (moved.value == 0) {
    report(kNotSaved + std::string("TRELK.TOP could not be replaced") + dos_error_text(moved.error) + kBothOld);
    return false;
  }
  if (!moved.ok()) {
    report("The score table was saved, but TRELK.CFG could not be replaced" + dos_error_text(moved.error) +
           ": TRELK.TOP is the new one, TRELK.CFG the old one.");
    return false;
  }
  table_read_ = true;
  return true;
}

}  // namespace trelk
