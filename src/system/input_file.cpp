/*
 * Reads a file through a POSIX descriptor that the object owns from construction to destruction.
 * Both read_all and outside callers go through read, which hides interrupted calls, and errors
 * leave through fail with the path in front.
 */
#include "system/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "system/failure.h"

namespace trelk {

namespace {
constexpr std::size_t kPiece = 1 << 16;
}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A throw here skips the destructor, so no invalid descriptor is closed.
  if (fd_ < 0) fail(std::string("cannot open: ") + std::strerror(errno));
}

InputFile::~InputFile() { ::close(fd_); }

void InputFile::fail(const std::string& what) const { throw Failure(kExitFailed, path_.string() + ": " + what); }

std::size_t InputFile::read(std::uint8_t* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A signal that interrupts the call before any data came is no error; the loop asks again.
    if (errno != EINTR) fail(std::string("cannot read: ") + std::strerror(errno));
  }
}

void InputFile::rewind(std::string_view why) {
  if (::lseek(fd_, 0, SEEK_SET) != 0) fail("cannot be read a second time (a pipe?): " + std::string(why));
}

std::vector<std::uint8_t> InputFile::read_all(std::size_t limit, std::string_view what) {
  std::vector<std::uint8_t> bytes;
  // A file of known size is read into one buffer: growing it would hold the
  // old and the new copy at once, twice the file in memory.
  if (struct stat file{}; ::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode)) {
    // The extra piece leaves room for the last read, which finds the end. A file of 100000 bytes
    // reserves 165536: the second read brings the size to 100000, and the third needs 65536 more
    // before it returns 0.
    bytes.reserve(std::min(static_cast<std::size_t>(file.st_size), limit) + kPiece);
  }
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kPiece);
    const std::size_t got = read(bytes.data() + at, kPiece);
    // A read may bring less than a piece, so the size is cut back to what came; only 0 means the
    // end.
    bytes.resize(at + got);
    if (got == 0) return bytes;
    if (bytes.size() > limit) {
      fail("larger than " + std::string(what) + " (over " + std::to_string(limit) + " bytes)");
    }
  }
}

std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path, std::size_t limit, std::string_view what) {
  return InputFile(path).read_all(limit, what);
}

}  // namespace trelk
