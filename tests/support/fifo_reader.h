#pragma once
// A FIFO made in a test's folder with its reading end already open, so that a
// writer opens it without waiting and its bytes wait in the pipe. Stands in
// for a device: a writer that replaced it by a regular file leaves it empty,
// and nothing on the machine is at stake.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/child_process.h"

namespace trelk::testing {

class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~FifoReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool open() const { return fd_ >= 0; }
  // What was written so far.
  std::vector<std::uint8_t> take() const {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (ssize_t got; fd_ >= 0 && (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
  }
  // What the FIFO takes until `child` ends, read as it comes so that the
  // writer never waits on a full pipe; `code` gets the child's exit code.
  std::vector<std::uint8_t> take_until_end(ChildProcess& child, int& code) const {
    using namespace std::chrono_literals;
    std::vector<std::uint8_t> bytes;
    std::optional<int> ended;
    while (!(ended = child.wait_for(5ms))) {
      const auto got = take();
      bytes.insert(bytes.end(), got.begin(), got.end());
    }
    const auto rest = take();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    code = *ended;
    return bytes;
  }
  // Still the FIFO, not a file put in its place.
  bool still_there() const {
    struct stat info {};
    return ::lstat(path_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace trelk::testing
