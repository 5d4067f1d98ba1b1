/*
 * Reads the settings and the score table once, when the object is made, through the DOS of a
 * machine with no sound card and no mouse, and writes them through the same DOS. Saving encodes
 * the records it is given and hands them to ReplaceWhole as one list. It leaves the object's own
 * checks and records as they were, so they tell what was read and not what was saved since.
 */
#include "game_folder.h"

#include "app/config_unit.h"
#include "app/whole_file.h"

namespace trelk::setup {

namespace {

MachineConfig folder_only(const std::filesystem::path& dir) {
  MachineConfig config;
  config.directory = dir;
  config.sound_card.reset();
  config.mouse = false;
  return config;
}

}  // namespace

GameFolder::GameFolder(const std::filesystem::path& dir) : machine_(folder_only(dir)) {
  std::array<std::uint8_t, SettingsRecord::kSize> record{};
  settings_check = read_whole(ConfigUnit::kSettingsFile, record);
  if (settings_check.good()) settings = SettingsRecord::decode(record);
  std::array<std::uint8_t, ScoreTable::kSize> rows{};
  table_check = read_whole(ConfigUnit::kTableFile, rows);
  if (table_check.good()) table = ScoreTable::decode(rows);
}

template <std::size_t N>
FileCheck GameFolder::read_whole(const char* name, std::array<std::uint8_t, N>& bytes) {
  Dos& dos = machine_.dos();
  FileCheck check;
  const DosResult file = dos.open(name, OpenMode::kRead);
  if (!file.ok()) {
    // Only the file-not-found error counts as missing. The difference matters to init, which
    // without --force writes only when both files are missing.
    check.state = file.error == dos_error::kFileNotFound ? FileCheck::State::kMissing : FileCheck::State::kUnreadable;
    check.dos_error = file.error;
    return check;
  }
  const DosResult got = dos.read(static_cast<std::uint16_t>(file.value), bytes);
  dos.close(static_cast<std::uint16_t>(file.value));
  check.size = got.value;
  check.dos_error = got.error;
  // Fewer than N bytes is a short file. The buffer ends at N, so a longer file counts as good.
  check.state = !got.ok()       ? FileCheck::State::kUnreadable
                : got.value < N ? FileCheck::State::kShort
                                : FileCheck::State::kGood;
  // Asked apart from the reading: a file can be good and read-only at once.
  check.read_only = ReplaceError(dos, name) != dos_error::kNone;
  return check;
}

void GameFolder::save(std::span<const NewFile> files) {
  const Replaced done = ReplaceWhole(machine_.dos(), files);
  if (!done.failure) return;
  if (done.files == 0) throw Failure(kExitFailed, *done.failure);
  // Some files were moved before the failure. With two files and done.files at 1, files[0] is new
  // and files[1] is old.
  throw Failure(kExitFailed, *done.failure + "; " + files[0].target + " is the new one, " + files[done.files].target +
                                 " the old one");
}

void GameFolder::save_settings(const SettingsRecord& record) {
  const auto bytes = record.encode();
  const NewFile files[] = {{ConfigUnit::kSettingsFile, bytes}};
  save(files);
}

void GameFolder::save_table(const ScoreTable& rows) {
  const auto bytes = rows.encode();
  const NewFile files[] = {{ConfigUnit::kTableFile, bytes}};
  save(files);
}

void GameFolder::save_both(const SettingsRecord& record, const ScoreTable& rows) {
  const auto table_bytes = rows.encode();
  const auto settings_bytes = record.encode();
  // In the program's order: the table first.
  const NewFile files[] = {{ConfigUnit::kTableFile, table_bytes}, {ConfigUnit::kSettingsFile, settings_bytes}};
  save(files);
}

std::optional<std::string> GameFolder::trouble(const char* file, const FileCheck& check, std::size_t full_size) {
  const std::string name(file);
  switch (check.state) {
    case FileCheck::State::kGood:
      // A good file can still have trouble, so callers ask good() whether the contents can be
      // used, not whether this gives a text.
      if (check.read_only) return name + " is read-only: the program cannot open it and runs as without it";
      return std::nullopt;
    case FileCheck::State::kMissing:
      return name + " is missing";
    case FileCheck::State::kShort:
      return name + " is damaged: " + std::to_string(check.size) + " of " + std::to_string(full_size) + " bytes";
    case FileCheck::State::kUnreadable:
      return name + " cannot be read" + DosErrorText(check.dos_error) + ": it is not a plain file, or not ours to read";
  }
  return std::nullopt;
}

}  // namespace trelk::setup
