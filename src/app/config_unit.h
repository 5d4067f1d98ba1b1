#pragma once
// The config unit: loads TRELK.CFG and TRELK.TOP at start-up and writes both
// back after a name was entered.
#include <cstdint>
#include <string>

#include "app/score_table.h"
#include "app/settings_record.h"
#include "platform/dos.h"

namespace trelk {

class ConfigUnit {
 public:
  static constexpr const char* kSettingsFile = "TRELK.CFG";
  static constexpr const char* kTableFile = "TRELK.TOP";

  explicit ConfigUnit(Dos& dos) : dos_(dos) {}

  // Start-up step. A TRELK.CFG that cannot be opened for reading and writing
  // leaves record and table zero (TRELK.TOP is then not read); a short one
  // gives what it has. A missing or short TRELK.TOP gives zero rows.
  void LoadSettings();

  // Writes both files. Each is written beside the old one, flushed and moved
  // over it, so that at any moment either the old or the new file is there,
  // whole. A save that fails leaves the old files, says why on standard error
  // and returns false; the program goes on either way.
  bool SaveSettings();

  SettingsRecord settings;
  ScoreTable table;
  std::uint8_t SettingsReadFailed = 0;

 private:
  bool write_beside(const char* scratch, std::span<const std::uint8_t> bytes);
  bool table_on_disk();
  std::uint16_t replace_error(const char* target);
  void report(const std::string& line);

  Dos& dos_;
  bool table_read_ = false;
};

}  // namespace trelk
