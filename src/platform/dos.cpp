/*
 * Serves DOS file, vector and console calls on top of host files. place turns a DOS name into a
 * folder and a bare name, find matches that against the entries on the host, and add_handle files
 * the opened descriptor in files_, where the later calls look it up by handle. elsewhere_ ties
 * these steps together: create_beside records a file made in another folder, place redirects its
 * name there, and erase or a finished move forgets it. A careful save runs lock_folder,
 * create_beside, write, commit, close, replace and unlock_folder, in that order.
 */
#include "platform/dos.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/interrupt_numbers.h"

namespace trelk {

namespace {

// The cast matters because isalnum is undefined for a negative char. Dot, colon, space and both
// slashes are refused here, so is_dos_name has to split off the extension itself.
bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Read-only, as DOS knows it: no write permission for the owner. A link
// itself is never read-only; `follow` looks at what it points to.
bool is_read_only(const std::filesystem::path& path, bool follow = false) {
  // A path that cannot be examined counts as writable, which lets create and move ask about a file
  // that does not exist yet. The mode bit decides, not access(), so root is refused as well: 0444
  // is read-only, 0644 is not.
  struct stat info {};
  const int got = follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  return got == 0 && (info.st_mode & S_IWUSR) == 0;
}

// The file a symbolic link names, after every link on the way; the path
// itself when it is no link, or a link to nothing.
std::filesystem::path behind_links(const std::filesystem::path& path) {
  // canonical resolves links among the parent folders too. A path that is no link comes back
  // unchanged, so callers compare result and argument to learn whether a link was followed.
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  return ec ? path : target;
}

// Because of lstat, a link to nothing counts as there.
bool is_there(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The old file's mode and owner become the new file's: a table shared by its
// mode stays shared, and stays its owner's.
bool take_mode_and_owner(const std::filesystem::path& file, const struct stat& old) {
  // Both changes go through one descriptor, so they land on the same file. O_NOFOLLOW makes a link
  // fail here, and move then refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // Not every process may give a file away; the mode matters more. The owner
  // goes first, since a change of owner clears the set-id bits.
  [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100664 becomes
  // 0664.
  const bool moded = ::fchmod(fd, old.st_mode & 07777) == 0;
  ::close(fd);
  return moded;
}

// An fsync on the folder makes its renamed entries durable. This is best effort: a failure goes
// unreported, since the renames themselves have already happened.
void sync_folder(const std::filesystem::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Eight upper-case hexadecimal digits and ".$$$": the names create_unique makes.
bool is_scratch_name(std::string_view name) {
  // The length test comes first because the code below reads eight characters and a suffix.
  // "0000ABCD.$$$" passes; "LEDGER.$$$" fails on length, and lower-case digits fail too.
  if (name.size() != 12 || name.substr(8) != ".$$$") return false;
  return std::all_of(name.begin(), name.begin() + 8,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); });
}

// A host error without a case of its own becomes access denied, so callers get a nonzero DOS code
// for whatever errno they pass.
std::uint16_t error_from_errno(int err) {
  switch (err) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case EIO:
      return dos_error::kReadFault;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case ENOTDIR:
      return dos_error::kPathNotFound;
    default:
      return dos_error::kAccessDenied;  // EACCES, ELOOP (a link), EISDIR, EROFS...
  }
}

}  // namespace

// The unique-name counter starts at a random value, so that machines sharing a folder seldom try
// the same names.
Dos::Dos(Cpu& cpu, TextScreen& screen, std::filesystem::path directory, std::function<void()> safe_point,
         TextSink standard_error)
    : cpu_(cpu),
      screen_(screen),
      directory_(std::move(directory)),
      safe_point_(std::move(safe_point)),
      standard_error_(std::move(standard_error)),
      next_unique_(std::random_device{}()) {}

// Closed slots hold -1 and are skipped. Closing the folder descriptor also gives up a lock still
// held, and the error_code form keeps remove_all from throwing out of a destructor.
Dos::~Dos() {
  for (const OpenFile& f : files_) {
    if (f.fd >= 0) ::close(f.fd);
  }
  if (folder_lock_ >= 0) ::close(folder_lock_);
  std::error_code ec;
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
}

// Keys of elsewhere_ and entries of private_names_ are stored in this form, so lookups in them
// must go through here as well.
std::string Dos::upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// This check is what keeps a name inside its folder: slashes are not name characters, and ".."
// fails for its empty base. "REPORT.TXT" splits into 6 and 3 characters and passes, as does "A."
// with an empty extension.
bool Dos::is_dos_name(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.find('.') != std::string_view::npos) return false;
  return std::all_of(base.begin(), base.end(), is_name_char) && std::all_of(ext.begin(), ext.end(), is_name_char);
}

// mkdtemp writes the chosen name back into `pattern` and creates the folder for its owner alone.
// On failure the result is empty, which callers must check; the next call tries again.
const std::filesystem::path& Dos::scratch_folder() {
  if (scratch_.empty()) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "trelk-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data()) != nullptr) scratch_ = pattern;
  }
  return scratch_;
}

// "T:WORK.DAT" gives the scratch folder and "WORK.DAT"; another drive letter gives nothing. The
// two redirects below apply just to names of the current directory, hence their folder
// comparisons, and a file recorded by create_beside is looked up before the private names.
std::optional<Dos::Place> Dos::place(std::string_view name) {
  std::filesystem::path folder = directory_;
  if (name.size() >= 2 && name[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(name[0])) != kScratchDrive) return std::nullopt;
    folder = scratch_folder();
    if (folder.empty()) return std::nullopt;
    name.remove_prefix(2);
  }
  if (!is_dos_name(name)) return std::nullopt;
  if (const auto beside = elsewhere_.find(upper(name)); beside != elsewhere_.end() && folder == directory_) {
    folder = beside->second;
  }
  const bool kept = std::find(private_names_.begin(), private_names_.end(), upper(name)) != private_names_.end();
  if (kept && folder == directory_) {
    folder = scratch_folder();
    if (folder.empty()) return std::nullopt;
  }
  return Place{folder, std::string(name)};
}

// An error ends the loop at once, so `names` may hold part of the folder when a code is returned;
// callers drop it then.
std::uint16_t Dos::list_folder(const std::filesystem::path& folder, std::vector<std::string>& names) const {
  std::error_code ec;
  std::filesystem::directory_iterator entry(folder, ec);
  for (const std::filesystem::directory_iterator end; !ec && entry != end; entry.increment(ec)) {
    names.push_back(entry->path().filename().string());
  }
  if (!ec || ec == std::errc::no_such_file_or_directory) return dos_error::kNone;
  return error_from_errno(ec.value());
}

// The folder is scanned because host names may differ in case from what the program asks for. Host
// files whose names are not 8.3 are invisible to DOS.
Dos::Found Dos::find(const Place& at) const {
  const std::string wanted = upper(at.name);
  std::vector<std::string> names;
  if (const std::uint16_t error = list_folder(at.folder, names); error != dos_error::kNone) return {{}, error};
  std::optional<std::string> best;
  for (const std::string& candidate : names) {
    if (!is_dos_name(candidate) || upper(candidate) != wanted) continue;
    // Two host names that differ only in case: the exact spelling wins, then the first in order.
    if (candidate == at.name) return {at.folder / candidate};
    // The host lists entries in no fixed order, so the smallest name is kept to make the choice
    // repeatable. For "data.tbl" with "Data.tbl" and "DATA.TBL" present, "DATA.TBL" wins, as 'A'
    // sorts before 'a'.
    if (!best || candidate < *best) best = candidate;
  }
  if (!best) return {};
  return {at.folder / *best};
}

// Reusing the spelling already on the host makes a create of "data.tbl" empty "DATA.TBL" instead
// of adding a second file that DOS could not tell apart.
Dos::Found Dos::place_for(const Place& at) const {
  Found found = find(at);
  if (found.error == dos_error::kNone && !found.path) found.path = at.folder / at.name;
  return found;
}

bool Dos::handle_free() const {
  return files_.size() < kMaxOpenFiles ||
         std::any_of(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd < 0; });
}

// Takes over `fd`, closing it when the table is full. The lowest closed slot is used first, so
// slot 0 is handle 5 and the highest possible handle is 19.
DosResult Dos::add_handle(int fd, OpenMode mode, bool through_link) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].fd < 0) {
      files_[i] = {fd, mode, through_link};
      return {static_cast<std::uint32_t>(i + kFirstFileHandle)};
    }
  }
  if (files_.size() >= kMaxOpenFiles) {
    ::close(fd);
    return {0, dos_error::kTooManyOpenFiles};
  }
  files_.push_back({fd, mode, through_link});
  return {static_cast<std::uint32_t>(files_.size() - 1 + kFirstFileHandle)};
}

// Null means a standard handle, a number never given out or a closed file. The pointer goes stale
// once add_handle grows files_, so it must not be kept across services.
Dos::OpenFile* Dos::file(std::uint16_t handle) {
  if (handle < kFirstFileHandle || std::size_t{handle} - kFirstFileHandle >= files_.size()) return nullptr;
  OpenFile& f = files_[handle - kFirstFileHandle];
  return f.fd >= 0 ? &f : nullptr;
}

DosResult Dos::open(std::string_view name, OpenMode mode) {
  safe_point_();
  const auto at = place(name);
  if (!at) return {0, dos_error::kPathNotFound};
  const Found found = find(*at);
  if (found.error != dos_error::kNone) return {0, found.error};
  if (!found.path) return {0, dos_error::kFileNotFound};
  const std::filesystem::path& path = *found.path;
  // The link is followed here, since the permission that counts is that of the file behind it.
  if (mode != OpenMode::kRead && is_read_only(path, true)) return {0, dos_error::kAccessDenied};
  struct stat link {};
  const bool through_link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  // A link asked for writing is still opened, but with a read-only descriptor; the flag stored
  // with the handle makes write refuse it later.
  const int flags = mode == OpenMode::kRead || through_link ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  // Without O_NONBLOCK opening a FIFO would wait for a writer for ever; a plain file ignores it.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {0, error_from_errno(errno)};
  struct stat info {};
  // Testing the open descriptor, not the path, examines the very file that was opened. Folders,
  // FIFOs and devices end here with access denied.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {0, dos_error::kAccessDenied};
  }
  return add_handle(fd, mode, through_link);
}

DosResult Dos::create(std::string_view name) {
  safe_point_();
  const auto at = place(name);
  if (!at) return {0, dos_error::kPathNotFound};
  // Checked first: a create that finds no handle must not have emptied the file.
  if (!handle_free()) return {0, dos_error::kTooManyOpenFiles};
  const Found found = place_for(*at);
  if (found.error != dos_error::kNone) return {0, found.error};
  const std::filesystem::path& path = *found.path;
  // The folder's permission matters just for a new entry; emptying an existing file does not
  // change the folder.
  if (!is_there(path) && is_read_only(at->folder)) return {0, dos_error::kAccessDenied};
  if (is_read_only(path)) return {0, dos_error::kAccessDenied};
  // O_NOFOLLOW turns a link into ELOOP, which maps to access denied, so the file behind it is not
  // truncated.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return {0, error_from_errno(errno)};
  return add_handle(fd, OpenMode::kReadWrite, false);
}

DosResult Dos::create_unique(std::string_view drive_prefix, std::string& name) {
  safe_point_();
  // "UNIQUE" is merely a valid name that lets place resolve the drive; no file of that name is
  // made.
  const auto at = place(std::string(drive_prefix) + "UNIQUE");
  if (!at) return {0, dos_error::kPathNotFound};
  return create_unique_in(at->folder, drive_prefix, name);
}

DosResult Dos::create_beside(std::string_view target, std::string& name) {
  safe_point_();
  const auto at = place(target);
  if (!at) return {0, dos_error::kPathNotFound};
  const Found found = place_for(*at);
  if (found.error != dos_error::kNone) return {0, found.error};
  const std::filesystem::path behind = behind_links(*found.path);
  // What precedes the bare name is the drive: "T:BOOK.DAT" has 10 characters, its name 8, so 2
  // remain.
  const std::string_view drive_prefix = target.substr(0, target.size() - at->name.size());
  // Only a name of the current directory stands for a file elsewhere.
  const bool elsewhere = behind != *found.path && drive_prefix.empty();
  const std::filesystem::path folder = elsewhere ? behind.parent_path() : at->folder;
  const DosResult created = create_unique_in(folder, drive_prefix, name);
  // Recorded after success only. From now on place finds the new file by its plain name, although
  // it lies beside the link's target; move needs it there, as it renames within one folder.
  if (created.ok() && elsewhere) elsewhere_[upper(name)] = folder;
  return created;
}

DosResult Dos::create_unique_in(const std::filesystem::path& folder, std::string_view drive_prefix, std::string& name) {
  if (!handle_free()) return {0, dos_error::kTooManyOpenFiles};
  if (is_read_only(folder)) return {0, dos_error::kAccessDenied};
  constexpr int kTries = 64;
  for (int i = 0; i < kTries; ++i) {
    char unique[16];
    // Twelve characters and the terminator fit in 16 bytes. A counter of 0x1A2B gives
    // "00001A2B.$$$", and it advances on failed tries too.
    std::snprintf(unique, sizeof unique, "%08X.$$$", static_cast<unsigned>(next_unique_++));
    // O_EXCL sees only this spelling; DOS names match in any case.
    const Found taken = find(Place{folder, unique});
    if (taken.error != dos_error::kNone) return {0, taken.error};
    if (taken.path) continue;
    const std::filesystem::path path = folder / unique;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Another process may have made the file since find looked, so the next number is tried.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {0, error_from_errno(errno)};
    name = std::string(drive_prefix) + unique;
    return add_handle(fd, OpenMode::kReadWrite, false);
  }
  return {0, dos_error::kAccessDenied};
}

// The loop hides short host reads: a count below the buffer size without an error means end of
// file, and zero means it was already reached.
DosResult Dos::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  safe_point_();
  OpenFile* f = file(handle);
  if (f == nullptr) return {0, dos_error::kInvalidHandle};
  if (f->mode == OpenMode::kWrite) return {0, dos_error::kAccessDenied};
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(f->fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {static_cast<std::uint32_t>(done), dos_error::kReadFault};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return {static_cast<std::uint32_t>(done)};
}

// The two console handles are served before the lookup, because file() knows no handle below 5.
DosResult Dos::write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  safe_point_();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (handle == kStandardOutput) {
    screen_.put(text, TextScreen::kDefaultAttribute);
    return {static_cast<std::uint32_t>(bytes.size())};
  }
  if (handle == kStandardError) {
    to_standard_error(text);
    return {static_cast<std::uint32_t>(bytes.size())};
  }
  OpenFile* f = file(handle);
  if (f == nullptr) return {0, dos_error::kInvalidHandle};
  if (f->mode == OpenMode::kRead || f->through_link) return {0, dos_error::kAccessDenied};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ENOSPC) break;  // DOS reports a full disk as a short write
    if (n < 0) return {static_cast<std::uint32_t>(done), dos_error::kWriteFault};
    done += static_cast<std::size_t>(n);
  }
  return {static_cast<std::uint32_t>(done)};
}

// The offset is signed for each origin: from position 100, kCurrent with -20 gives 80. A result
// before the start fails and leaves the position alone.
DosResult Dos::seek(std::uint16_t handle, std::int32_t offset, SeekOrigin origin) {
  safe_point_();
  OpenFile* f = file(handle);
  if (f == nullptr) return {0, dos_error::kInvalidHandle};
  const int whence = origin == SeekOrigin::kStart ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(f->fd, offset, whence);
  if (at < 0) return {0, dos_error::kAccessDenied};
  return {static_cast<std::uint32_t>(at)};
}

DosResult Dos::close(std::uint16_t handle) {
  safe_point_();
  OpenFile* f = file(handle);
  if (f == nullptr) return {0, dos_error::kInvalidHandle};
  ::close(f->fd);
  // The slot stays in the table so that the other handles keep their numbers.
  f->fd = -1;
  return {};
}

// Covers the file, not its folder entry, which replace syncs. Commit before closing and replacing,
// or a crash could leave the new name on unfinished data.
DosResult Dos::commit(std::uint16_t handle) {
  safe_point_();
  OpenFile* f = file(handle);
  if (f == nullptr) return {0, dos_error::kInvalidHandle};
  if (::fsync(f->fd) != 0) return {0, dos_error::kWriteFault};
  return {};
}

// For a link the link itself goes and its target stays. Dropping the redirect lets the name mean
// the current directory again.
DosResult Dos::erase(std::string_view name) {
  safe_point_();
  const auto at = place(name);
  if (!at) return {0, dos_error::kPathNotFound};
  const Found found = find(*at);
  if (found.error != dos_error::kNone) return {0, found.error};
  if (!found.path) return {0, dos_error::kFileNotFound};
  if (is_read_only(*found.path) || is_read_only(at->folder)) return {0, dos_error::kAccessDenied};
  if (::unlink(found.path->c_str()) != 0) return {0, error_from_errno(errno)};
  elsewhere_.erase(upper(name));
  return {};
}

DosResult Dos::move(std::string_view source, std::string_view target, std::filesystem::path& folder) {
  const auto from_at = place(source);
  const auto to_at = place(target);
  if (!from_at || !to_at) return {0, dos_error::kPathNotFound};
  const Found from = find(*from_at);
  if (from.error != dos_error::kNone) return {0, from.error};
  if (!from.path) return {0, dos_error::kFileNotFound};
  const Found to_found = place_for(*to_at);
  if (to_found.error != dos_error::kNone) return {0, to_found.error};
  // Over the file a link names: the link stays, and names the new file.
  const std::filesystem::path to = behind_links(*to_found.path);
  folder = to == *to_found.path ? to_at->folder : to.parent_path();
  // A rename swaps files in one step only within a file system, so source and final target must
  // share a folder. It also lets one read-only test below cover both leaving and arriving.
  if (from_at->folder != folder) return {0, dos_error::kNotSameDevice};
  if (is_read_only(to) || is_read_only(folder)) return {0, dos_error::kAccessDenied};
  struct stat old {};
  // Mode and owner are set before the rename, so the target never shows up with the wrong ones. A
  // target that does not exist yet skips this.
  if (::lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) && !take_mode_and_owner(*from.path, old)) {
    return {0, dos_error::kAccessDenied};
  }
  if (::rename(from.path->c_str(), to.c_str()) != 0) return {0, error_from_errno(errno)};
  elsewhere_.erase(upper(source));
  return {};
}

// Earlier moves stand when a later one fails: if the second of three is refused, `value` is 1
// beside the error, and the first move's folder is still synced.
DosResult Dos::replace(std::span<const Move> moves) {
  safe_point_();
  DosResult result;
  std::vector<std::filesystem::path> folders;
  for (const Move& m : moves) {
    std::filesystem::path folder;
    const DosResult moved = move(m.source, m.target, folder);
    if (!moved.ok()) {
      result.error = moved.error;
      break;
    }
    ++result.value;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // The renames reach the disk only with their folders.
  for (const std::filesystem::path& folder : folders) sync_folder(folder);
  return result;
}

// Locking again while holding the lock succeeds at once. An flock belongs to the opened
// descriptor, so two machines in one process exclude each other too. No safe point runs during the
// wait.
DosResult Dos::lock_folder() {
  safe_point_();
  if (folder_lock_ >= 0) return {};
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {0, error_from_errno(errno)};
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    return {0, error_from_errno(error)};
  }
  folder_lock_ = fd;
  // Must follow the lock: before it, these files could belong to another machine's running save. A
  // scratch file this machine made here earlier goes as well, so lock before creating one.
  remove_left_scratch();
  return {};
}

DosResult Dos::unlock_folder() {
  safe_point_();
  if (folder_lock_ < 0) return {0, dos_error::kInvalidHandle};
  ::close(folder_lock_);  // which gives the lock back
  folder_lock_ = -1;
  return {};
}

// Links and folders with a matching name are left alone, and a file that cannot be removed is
// passed over.
void Dos::remove_left_scratch() {
  std::vector<std::string> names;
  if (list_folder(directory_, names) != dos_error::kNone) return;
  for (const std::string& name : names) {
    struct stat info {};
    const std::filesystem::path path = directory_ / name;
    if (is_scratch_name(name) && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
}

// Takes effect from the next lookup; a file of that name already in the current directory is then
// no longer reached.
void Dos::keep_private(std::string_view name) { private_names_.push_back(upper(name)); }

// "C:\TOOLS\LEDGERPRO.EXE" gives "LEDGERPR.$$$": the last separator, the first dot, then the
// 8-character limit.
std::string Dos::scratch_name_of(std::string_view program_path) {
  const auto slash = program_path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  return std::string(name.substr(0, 8)) + ".$$$";
}

FarPtr Dos::get_vector(std::uint8_t n) {
  safe_point_();
  return cpu_.vector(n);
}

// The safe point comes first, so an interrupt already due still goes through the old vector.
void Dos::set_vector(std::uint8_t n, FarPtr target) {
  safe_point_();
  cpu_.set_vector(n, target);
}

// A CR is held until the next character shows whether it belongs to a line end, even across calls:
// "A\r" then "\nB" sends "A" and "\nB". A CR before anything but LF is passed on.
void Dos::to_standard_error(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (held_cr_ && c != '\n') out += '\r';
    held_cr_ = c == '\r';
    if (!held_cr_) out += c;
  }
  if (!out.empty() && standard_error_) standard_error_(out);
}

void Dos::write_console(std::string_view text) {
  safe_point_();
  screen_.put(text, TextScreen::kDefaultAttribute);
}

// The services called here run the safe point themselves. An unknown function changes just carry
// and AX.
void Dos::int21(Registers& regs) {
  switch (regs.ah()) {
    case dos_function::kWriteCharacter:
      write_console(std::string(1, static_cast<char>(regs.dl())));
      break;
    case dos_function::kSetVector:
      set_vector(regs.al(), {regs.ds, regs.dx});
      break;
    case dos_function::kGetVector: {
      const FarPtr v = get_vector(regs.al());
      regs.es = v.segment;
      regs.bx = v.offset;
      break;
    }
    default:
      regs.carry = true;
      regs.ax = 1;  // invalid function
  }
}

}  // namespace trelk
