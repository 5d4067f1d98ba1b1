#pragma once
// A game folder's TRELK.CFG and TRELK.TOP, seen through the same DOS as the
// program sees them (names matched without regard to case, plain files only,
// never through a link) and written as the program saves them: beside the old
// file, flushed, then moved over it with its permissions.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/score_table.h"
#include "app/whole_file.h"
#include "base/settings_record.h"
#include "platform/machine.h"
#include "system/failure.h"

namespace trelk::setup {

struct FileCheck {
  enum class State { kGood, kMissing, kShort, kUnreadable };
  State state = State::kMissing;
  std::size_t size = 0;         // the bytes read, at most the record's or the table's size
  bool read_only = false;       // the program cannot open it for reading and writing
  std::uint16_t dos_error = 0;  // why it could not be read
  bool good() const { return state == State::kGood; }
};

class GameFolder {
 public:
  // Reads both files; `dir` must be a folder.
  explicit GameFolder(const std::filesystem::path& dir);
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // Each writes one file whole; what keeps it from that throws Failure
  // (kExitFailed) saying why.
  void save_settings(const SettingsRecord& record);
  void save_table(const ScoreTable& table);
  // Both, as the program saves them: both checked before either is written,
  // then moved over the old ones in one step, the table first.
  void save_both(const SettingsRecord& record, const ScoreTable& table);

  // Says what is wrong with a file in one line, or nothing when it is good.
  static std::optional<std::string> trouble(const char* file, const FileCheck& check, std::size_t full_size);

  FileCheck settings_check;
  SettingsRecord settings;  // zero unless the file gave all its bytes
  FileCheck table_check;
  ScoreTable table;  // zero unless the file gave all its bytes

 private:
  template <std::size_t N>
  FileCheck read_whole(const char* name, std::array<std::uint8_t, N>& bytes);
  void save(std::span<const NewFile> files);

  Machine machine_;
};

}  // namespace trelk::setup
