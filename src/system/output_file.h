#pragma once
// A file that a tool or the host writes on the host's disk. A regular file
// (or a name not there yet) is written beside under a fresh name, never
// through a link, and moved over the output when it is whole, so a failure
// leaves the old file; it keeps the old file's permission bits. An output that
// is not a regular file (a device, a FIFO) and "-" (standard output) are
// written straight and never replaced. A symbolic link at the output's name
// is refused. A file that replaces another reaches the disk before the move,
// and the move with its folder after it.
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>

namespace trelk {

class OutputFileError : public std::runtime_error {
 public:
  OutputFileError(const std::string& what, int error_number) : std::runtime_error(what), error_number(error_number) {}
  int error_number;  // errno of the failed call
};

class OutputFile {
 public:
  // Throws OutputFileError, with a message that names the path.
  explicit OutputFile(const std::filesystem::path& path);
  // Without commit the scratch file goes and the output stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Seeks work on a regular file; a failed write sets the stream's badbit.
  // `seekable` tells whether they work here (not on a FIFO or a terminal).
  std::ostream& stream() { return stream_; }
  bool seekable() const;
  void write(std::span<const std::uint8_t> bytes);
  // Makes the output the new file, whole. Throws OutputFileError when
  // something could not be written; the output then stays as it was.
  void commit();
  // As commit, but only when nothing has come to the output's name meanwhile:
  // false, with the scratch file gone, when something is there.
  bool commit_new();

  // Drops what was written: the output stays as it was.
  void discard();

  const std::filesystem::path& path() const { return path_; }

 private:
  class Buffer;
  void close_whole();
  [[noreturn]] void fail(const std::string& what, int error_number) const;
  [[noreturn]] void fail_with_errno(const std::string& what) const;

  std::filesystem::path path_;
  std::filesystem::path scratch_;  // empty when written straight
  int fd_ = -1;
  bool own_fd_ = true;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
  bool done_ = false;
  bool replaces_ = false;  // an old file of the name is there
};

// Writes `bytes` as a file at `path` where nothing has that name: made there
// at once and straight, without a scratch name, a move or a flush, for the
// many files of an output that is not the player's data (a recording's
// pictures, in a folder cleared for them). A partly written file goes. Where
// something has the name, it is written as OutputFile writes it. Throws
// OutputFileError, with a message that names the path.
void write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The folder's entries (a file moved in or out) reach the disk.
void flush_folder(const std::filesystem::path& folder);

}  // namespace trelk
