/*
 * Replaces a group of files through scratch files written beside them. ReplaceWhole takes the
 * folder lock, probes every target, writes all the scratch files, and only then moves them over
 * the targets. A failure before the moves leaves every target as it was; a failure during them is
 * reported with the number already moved. Scratch files that were not moved are erased before the
 * lock is released.
 */
#include "app/whole_file.h"

#include <vector>

namespace trelk {

// Opening for both reading and writing is the test; nothing is written, and the handle is closed
// at once.
std::uint16_t ReplaceError(Dos& dos, const char* target) {
  const DosResult file = dos.open(target, OpenMode::kReadWrite);
  if (file.ok()) dos.close(static_cast<std::uint16_t>(file.value));
  return file.error == dos_error::kFileNotFound ? dos_error::kNone : file.error;
}

std::string DosErrorText(std::uint16_t error) { return " (DOS error " + std::to_string(error) + ")"; }

std::optional<std::string> WriteBeside(Dos& dos, const char* target, std::span<const std::uint8_t> bytes,
                                       std::string& scratch) {
  const DosResult created = dos.create_beside(target, scratch);
  if (!created.ok()) return std::string("no new file can be made in the game folder") + DosErrorText(created.error);
  const auto handle = static_cast<std::uint16_t>(created.value);
  const DosResult written = dos.write(handle, bytes);
  // Only a complete write is flushed. The handle is closed in every case, and the checks below
  // then report the earliest step that failed.
  const DosResult flushed = written.ok() && written.value == bytes.size() ? dos.commit(handle) : DosResult{};
  const DosResult closed = dos.close(handle);
  const std::string what = std::string("the new ") + target;
  if (!written.ok()) return what + " could not be written" + DosErrorText(written.error);
  if (written.value < bytes.size()) return what + " could not be written whole (the disk is full)";
  if (!flushed.ok()) return what + " did not reach the disk" + DosErrorText(flushed.error);
  if (!closed.ok()) return what + " could not be closed" + DosErrorText(closed.error);
  return std::nullopt;
}

FolderLock::FolderLock(Dos& dos) : dos_(dos) { dos_.lock_folder(); }

FolderLock::~FolderLock() { dos_.unlock_folder(); }

Replaced ReplaceWhole(Dos& dos, std::span<const NewFile> files) {
  // Two saves in one folder never interleave; without the lock (a folder that
  // cannot be opened) the save goes on all the same.
  const FolderLock lock(dos);
  for (const NewFile& file : files) {
    if (const std::uint16_t error = ReplaceError(dos, file.target); error != dos_error::kNone) {
      return {0, std::string(file.target) + " cannot be written" + DosErrorText(error) +
                     (error == dos_error::kAccessDenied ? ": it is read-only, or not a plain file" : "")};
    }
  }
  std::vector<std::string> scratch(files.size());
  std::optional<std::string> failure;
  for (std::size_t i = 0; i < files.size() && !failure; ++i) {
    failure = WriteBeside(dos, files[i].target, files[i].bytes, scratch[i]);
  }
  std::vector<Dos::Move> moves;
  // Moves are listed in file order, so the count the service returns is also the index of the
  // first file not moved.
  for (std::size_t i = 0; i < files.size(); ++i) moves.push_back({scratch[i], files[i].target});
  const DosResult moved = failure ? DosResult{} : dos.replace(moves);
  if (!failure && !moved.ok()) {
    failure = std::string(files[moved.value].target) + " could not be replaced" + DosErrorText(moved.error);
  }
  // Starts behind the files already moved, whose scratch names are now the targets. If the second
  // of three moves fails, the count is 1 and scratch files 1 and 2 are erased. An empty name
  // belongs to a file the write loop never reached.
  for (std::size_t i = moved.value; i < files.size() && failure; ++i) {
    if (!scratch[i].empty()) dos.erase(scratch[i]);
  }
  return {moved.value, failure};
}

}  // namespace trelk
