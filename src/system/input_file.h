#pragma once
// A file that a tool reads, straight from the host's file (links followed),
// in pieces, so that a pipe, a device or a file larger than memory can be
// read. Failures throw Failure (kExitFailed) with a message that names the path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace trelk {

class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `capacity` bytes; 0 at the end.
  std::size_t read(std::uint8_t* buffer, std::size_t capacity);
  // Back to the start, for a second pass; a pipe or a terminal cannot, and
  // the message then says `why` the file is read twice.
  void rewind(std::string_view why);
  // The rest of the file; one over `limit` bytes is refused as "larger than
  // `what`" ("any picture").
  std::vector<std::uint8_t> read_all(std::size_t limit, std::string_view what);

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::filesystem::path path_;
  int fd_ = -1;
};

// The whole file at `path`, as InputFile::read_all reads it.
std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path,
                                          std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                          std::string_view what = "memory");

}  // namespace trelk
