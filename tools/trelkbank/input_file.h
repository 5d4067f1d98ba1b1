#pragma once
// An input of trelkbank read straight from the host's file (links followed),
// in pieces, so that a pipe, a device or a file larger than memory can be
// read. Failures throw Failure (kExitFailed) with a message that names the path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace trelk::bank {

class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `capacity` bytes; 0 at the end.
  std::size_t read(std::uint8_t* buffer, std::size_t capacity);
  // Back to the start, for a second pass; a pipe or a terminal cannot.
  void rewind();
  // The rest of the file, refused when it is over `limit` bytes.
  std::vector<std::uint8_t> read_all(std::size_t limit);

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace trelk::bank
