#pragma once
// The config unit: loads TRELK.CFG and TRELK.TOP at start-up and writes both
// back after a name was entered.
#include <cstdint>
#include <string>

#include "app/score_table.h"
#include "base/settings_record.h"
#include "platform/dos.h"

namespace trelk {

class ConfigUnit {
 public:
  static constexpr const char* kSettingsFile = "TRELK.CFG";
  static constexpr const char* kTableFile = "TRELK.TOP";

  explicit ConfigUnit(Dos& dos) : dos_(dos) {}

  // Start-up step. A TRELK.CFG that cannot be opened for reading and writing
  // leaves record and table zero (TRELK.TOP is then not read), and when it is
  // there, one line on standard error says so; a short one gives what it has.
  // A missing or short TRELK.TOP gives zero rows.
  void LoadSettings();

  // Writes both files. Each is written beside the old one under a name of its
  // own, flushed, and moved over it with the old one's mode and owner, so
  // that at any moment either the old or the new file is there, whole. The
  // table moves first: a new TRELK.CFG never stands beside the old table. A
  // save that fails says in one line on standard error why, and which files
  // are new and which old, and returns false; the program goes on either way.
  bool SaveSettings();

  SettingsRecord settings;
  ScoreTable table;
  std::uint8_t SettingsReadFailed = 0;

 private:
  bool table_on_disk();
  void report(const std::string& line);

  Dos& dos_;
  bool table_read_ = false;
};

}  // namespace trelk
