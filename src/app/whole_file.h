#pragma once
// A file of the DOS folder replaced whole: the new bytes go to a file of their
// own beside it, reach the disk, and are then moved over the old file, so that
// at any moment either the old or the new file is there, whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace trelk {

// The DOS error that keeps `target` from being replaced (read-only, not a
// plain file), or 0. A target that is not there yet is no error.
std::uint16_t ReplaceError(Dos& dos, const char* target);

// Writes `bytes` for `target` to a new file beside it (beside the file a link
// names), under a name no other file has (so two runs at once never share
// one), flushed and closed; `scratch` gets its name. The result says what went wrong, or nothing.
std::optional<std::string> WriteBeside(Dos& dos, const char* target, std::span<const std::uint8_t> bytes,
                                       std::string& scratch);

// The folder's lock held for as long as it lives (Dos::lock_folder): the scratch
// files a killed save left go when it is taken.
class FolderLock {
 public:
  explicit FolderLock(Dos& dos);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  Dos& dos_;
};

struct NewFile {
  const char* target;
  std::span<const std::uint8_t> bytes;
};

struct Replaced {
  std::size_t files = 0;               // how many were moved over their targets, from the first
  std::optional<std::string> failure;  // what kept the next one from it
};

// Replaces the files whole, in their order: every target is checked before
// any is written, each new file is written beside its target, and then all
// are moved over their targets in one DOS service, all under the folder's lock.
Replaced ReplaceWhole(Dos& dos, std::span<const NewFile> files);

// " (DOS error N)", as the messages about files give it.
std::string DosErrorText(std::uint16_t error);

}  // namespace trelk
