#include "app/config_unit.h"

#include <array>

namespace trelk {

namespace {
constexpr const char* kSettingsScratch = "TRELKCFG.$$$";
constexpr const char* kTableScratch = "TRELKTOP.$$$";
}  // namespace

void ConfigUnit::LoadSettings() {
  const DosResult cfg = dos_.open(kSettingsFile, OpenMode::kReadWrite);
  if (!cfg.ok()) {
    SettingsReadFailed = 1;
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

bool ConfigUnit::write_beside(const char* scratch, std::span<const std::uint8_t> bytes) {
  // A fresh file: whatever was left or planted at the scratch name is never written through.
  dos_.erase(scratch);
  const DosResult created = dos_.create(scratch);
  if (!created.ok()) return false;
  const auto handle = static_cast<std::uint16_t>(created.value);
  const DosResult written = dos_.write(handle, bytes);
  const DosResult flushed = dos_.commit(handle);
  const DosResult closed = dos_.close(handle);
  return written.ok() && written.value == bytes.size() && flushed.ok() && closed.ok();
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
      report(std::string("The score table was not saved: ") + target + " cannot be written (DOS error " +
             std::to_string(error) + ").");
      return false;
    }
  }
  const auto record = settings.encode();
  const auto rows = table.encode();
  const bool written = write_beside(kSettingsScratch, record) && write_beside(kTableScratch, rows);
  const DosResult cfg = written ? dos_.replace(kSettingsScratch, kSettingsFile) : DosResult{};
  const DosResult top = written && cfg.ok() ? dos_.replace(kTableScratch, kTableFile) : DosResult{};
  if (!written || !cfg.ok() || !top.ok()) {
    dos_.erase(kSettingsScratch);
    dos_.erase(kTableScratch);
    report("The score table was not saved: the new TRELK.CFG and TRELK.TOP could not be written.");
    return false;
  }
  table_read_ = true;
  return true;
}

}  // namespace trelk
