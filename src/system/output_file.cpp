/*
 * Writes an output under a scratch name and gives it its real name only once it is complete. The
 * constructor chooses between standard output, an existing special file and a new scratch file;
 * bytes then pass from the stream through Buffer to the descriptor. Both commits first call
 * close_whole, which drains and closes, and then rename or link. The flag done_ marks the
 * descriptor as given up, so the destructor discards only what was not finished.
 */
#include "system/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

namespace trelk {

namespace {

// A name that is taken costs one try and a new random number; other errors end the search at once.
constexpr int kScratchTries = 64;

std::string scratch_name(const std::filesystem::path& path, std::mt19937_64& random) {
  return path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000);
}

// Writes all `size` bytes to `fd`: 0, or errno of the write that failed
// (ENOSPC for one that wrote nothing).
int write_all(int fd, const char* bytes, std::size_t size) {
  // One call may write only part of the data, so the pointer and the size move on by what was
  // accepted.
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return 0;
}

}  // namespace

// An output buffer over a file descriptor, with seeks for a regular file.
class OutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) { setp(bytes_.data(), bytes_.data() + bytes_.size()); }

  bool drain() {
    if (const int error = write_all(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase())); error != 0) {
      error_ = error;
      return false;
    }
    // The buffer is emptied only after all of it was written.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return true;
  }

  // errno of the first write that failed, 0 while none did.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    // The drain has made room, so the character that did not fit goes in first. Called with eof
    // there is nothing to store, and not_eof turns that eof into a value that means success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    // Buffered bytes belong at the old position, so they go out before the descriptor moves. It
    // also makes the descriptor's position match the stream's, which SEEK_CUR relies on.
    if (!drain()) return pos_type(off_type(-1));
    const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    return pos_type(off_type(::lseek(fd_, offset, whence)));
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }

 private:
  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> bytes_{};
};

OutputFile::OutputFile(const std::filesystem::path& path) : path_(path), stream_(nullptr) {
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    own_fd_ = false;
  } else {
    struct stat info {};
    // Unlike stat, lstat describes a link itself and not its target, which the next test needs.
    const bool exists = ::lstat(path.c_str(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode)) fail("is a symbolic link, not replaced", ELOOP);
    if (exists && !S_ISREG(info.st_mode)) {
      // O_NOFOLLOW also refuses a link that took the name after the lstat above.
      fd_ = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd_ < 0) fail_with_errno("cannot open");
    } else {
      std::mt19937_64 random{std::random_device{}()};
      // The scratch file shares the output's folder, since rename and link work only within one
      // file system. A bare name such as "out.bin" has no parent, so "." stands in.
      const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
      for (int i = 0; i < kScratchTries && fd_ < 0; ++i) {
        scratch_ = folder / scratch_name(path, random);
        // O_EXCL makes the open fail if the name exists, so no other file is ever opened as
        // scratch.
        fd_ = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
      }
      if (fd_ < 0) fail_with_errno("cannot create");
      replaces_ = exists;
      // The umask has cut the mode given to open, so the old file's bits are set explicitly; a
      // failure to do so is ignored.
      if (exists) static_cast<void>(::fchmod(fd_, info.st_mode & 07777));
    }
  }
  buffer_ = std::make_unique<Buffer>(fd_);
  // The stream began with a null buffer and so with badbit set; rdbuf clears that state as it
  // attaches the real one.
  stream_.rdbuf(buffer_.get());
}

OutputFile::~OutputFile() {
  if (!done_) discard();
}

// A seek by 0 from the current position moves nothing and fails where seeking is impossible.
bool OutputFile::seekable() const { return ::lseek(fd_, 0, SEEK_CUR) >= 0; }

void OutputFile::write(std::span<const std::uint8_t> bytes) {
  stream_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void OutputFile::close_whole() {
  // A file discarded or closed before has no descriptor of its own any more.
  if (done_) fail("already closed", EBADF);
  // Moved over an old file, the new one must be on the disk first: else a
  // crash could leave neither.
  const bool written = stream_.good() && buffer_->drain() && (!replaces_ || ::fsync(fd_) == 0);
  if (!written) {
    discard();
    // The stream can be bad without a failed write in the buffer, for instance after a failed seek
    // set its state; EIO then stands for the unknown cause.
    const int error = buffer_->error() != 0 ? buffer_->error() : EIO;
    fail("write error: " + std::string(std::strerror(error)), error);
  }
  // Set before the close, so that a throw below cannot lead the destructor to close the same
  // descriptor number twice.
  done_ = true;
  if (own_fd_ && ::close(fd_) != 0 && !scratch_.empty()) {
    // Saved first, because unlink may overwrite errno.
    const int error = errno;
    ::unlink(scratch_.c_str());
    fail("write error: " + std::string(std::strerror(error)), error);
  }
}

void write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // O_EXCL tests for the name and creates the file in one step. EEXIST leads to the scratch route
  // below, which keeps the existing file until the new one is whole.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    OutputFile out(path);
    out.write(bytes);
    out.commit();
    return;
  }
  if (fd < 0) {
    const int error = errno;
    throw OutputFileError(path.string() + ": cannot create: " + std::strerror(error), error);
  }
  int error = write_all(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A close error counts only if the writing went well; otherwise the earlier cause is kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    throw OutputFileError(path.string() + ": write error: " + std::strerror(error), error);
  }
}

void flush_folder(const std::filesystem::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The flush is a best effort: a folder that cannot be opened is passed over in silence.
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

bool OutputFile::commit_new() {
  close_whole();
  // An output written straight already has its name, so there is nothing to link.
  if (scratch_.empty()) return true;
  // A second name for the whole file, only where there is none yet; the scratch name then goes.
  const bool linked = ::link(scratch_.c_str(), path_.c_str()) == 0;
  const int error = errno;
  ::unlink(scratch_.c_str());
  if (linked) return true;
  // Unlike rename, link refuses a name that exists, which is how a newcomer is noticed without
  // being overwritten.
  if (error == EEXIST) return false;
  fail(std::string("cannot create: ") + std::strerror(error), error);
}

void OutputFile::commit() {
  close_whole();
  // The rename swaps the name in one step, so a reader finds either the old file or the new one.
  if (!scratch_.empty() && ::rename(scratch_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(scratch_.c_str());
    fail(std::string("cannot replace the file: ") + std::strerror(error), error);
  }
  if (replaces_) flush_folder(scratch_.parent_path());
}

void OutputFile::fail(const std::string& what, int error_number) const {
  throw OutputFileError(path_.string() + ": " + what, error_number);
}

void OutputFile::fail_with_errno(const std::string& what) const {
  const int error = errno;
  fail(what + ": " + std::strerror(error), error);
}

void OutputFile::discard() {
  // Makes a second call, or one after a commit, do nothing.
  if (done_) return;
  done_ = true;
  // Standard output belongs to the process and stays open.
  if (own_fd_) ::close(fd_);
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
}

}  // namespace trelk
