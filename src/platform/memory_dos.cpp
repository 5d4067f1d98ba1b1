/*
 * Keeps each file as a shared byte vector, found by name in a map, and each open handle as a slot
 * that shares the vector and has its own position. Calls by name go through key_of, calls by
 * handle through handle_of, and every successful open or create ends in add_handle. Since map and
 * slots share ownership, removing a name leaves its open handles working. The DOS calls run
 * safe_point() before they look at names or handles; put_file and file_bytes do not run it.
 */
#include "platform/memory_dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace trelk {
namespace {

// The disk in memory is this large: a write past it is cut short, as on a full disk.
constexpr std::size_t kDiskBytes = std::size_t{64} << 20;

}  // namespace

MemoryDos::MemoryDos(Cpu& cpu, TextScreen& screen, std::function<void()> safe_point, TextSink standard_error)
    : Dos(cpu, screen, {}, std::move(safe_point), std::move(standard_error)) {}

std::unique_ptr<Dos> MemoryDos::make(Cpu& cpu, TextScreen& screen, std::function<void()> safe_point,
                                     TextSink standard_error) {
  return std::make_unique<MemoryDos>(cpu, screen, std::move(safe_point), std::move(standard_error));
}

std::optional<std::string> MemoryDos::key_of(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') {
    // The cast keeps toupper defined for characters above 7Fh. A prefix with any drive letter but
    // kScratchDrive is refused.
    if (std::toupper(static_cast<unsigned char>(name[0])) != kScratchDrive) return std::nullopt;
    name.remove_prefix(2);
  }
  if (!is_dos_name(name)) return std::nullopt;
  return upper(name);
}

void MemoryDos::put_file(std::string_view name, std::span<const std::uint8_t> bytes) {
  // The name gets a new vector, so a handle already open on it keeps the old bytes, unlike in
  // create(), which empties the shared one. A name without a key is ignored.
  if (const auto key = key_of(name))
    files_[*key] = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

// Returns a copy, which later writes to the file do not change.
std::optional<std::vector<std::uint8_t>> MemoryDos::file_bytes(std::string_view name) const {
  const auto key = key_of(name);
  if (!key) return std::nullopt;
  const auto it = files_.find(*key);
  if (it == files_.end()) return std::nullopt;
  return *it->second;
}

// Null for a number outside the table and for a closed slot alike. The pointer goes into handles_,
// so it is good only until add_handle grows that vector.
MemoryDos::Handle* MemoryDos::handle_of(std::uint16_t handle) {
  if (handle < kFirstFileHandle || std::size_t{handle} - kFirstFileHandle >= handles_.size()) return nullptr;
  Handle& h = handles_[handle - kFirstFileHandle];
  return h.bytes ? &h : nullptr;
}

// The lowest free slot is used first: with slots 0 to 2 taken and slot 1 closed, the next open
// gets kFirstFileHandle + 1. The limit matters only when no slot is free. `bytes` must not be
// null, since a null pointer marks a slot as free.
DosResult MemoryDos::add_handle(Bytes bytes, OpenMode mode) {
  const auto free = std::find_if(handles_.begin(), handles_.end(), [](const Handle& h) { return !h.bytes; });
  if (free == handles_.end() && handles_.size() >= kMaxOpenFiles) return {0, dos_error::kTooManyOpenFiles};
  const Handle opened{std::move(bytes), mode, 0};
  // Taken before push_back, which changes the size and makes `free` invalid.
  const auto index = free == handles_.end() ? handles_.size() : static_cast<std::size_t>(free - handles_.begin());
  if (free == handles_.end()) {
    handles_.push_back(opened);
  } else {
    *free = opened;
  }
  return {static_cast<std::uint32_t>(index + kFirstFileHandle)};
}

DosResult MemoryDos::open(std::string_view name, OpenMode mode) {
  safe_point();
  const auto key = key_of(name);
  if (!key) return {0, dos_error::kPathNotFound};
  const auto it = files_.find(*key);
  if (it == files_.end()) return {0, dos_error::kFileNotFound};
  return add_handle(it->second, mode);
}

DosResult MemoryDos::create(std::string_view name) {
  safe_point();
  const auto key = key_of(name);
  if (!key) return {0, dos_error::kPathNotFound};
  // For a new name operator[] adds a null pointer, which has to be filled below because other
  // methods dereference what the map holds.
  Bytes& bytes = files_[*key];
  // Emptied in place: a handle still open on the old file sees it emptied, as on the host.
  if (bytes) {
    bytes->clear();
  } else {
    bytes = std::make_shared<std::vector<std::uint8_t>>();
  }
  return add_handle(bytes, OpenMode::kReadWrite);
}

DosResult MemoryDos::create_unique_on(std::string_view drive_prefix, std::string& name) {
  for (;;) {
    char unique[16];
    std::snprintf(unique, sizeof unique, "%08X.$$$", static_cast<unsigned>(next_unique_++));
    // The counter has already moved on, so the next round tries another name: after 00000000.$$$
    // comes 00000001.$$$.
    if (files_.contains(unique)) continue;
    name = std::string(drive_prefix) + unique;
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    const DosResult created = add_handle(bytes, OpenMode::kReadWrite);
    // The name enters the map only once a handle is open on it, so a full handle table leaves no
    // stray file behind.
    if (created.ok()) files_[unique] = bytes;
    return created;
  }
}

DosResult MemoryDos::create_unique(std::string_view drive_prefix, std::string& name) {
  safe_point();
  // Any valid file name would do here; the test is whether the prefix in front of it is accepted.
  if (!key_of(std::string(drive_prefix) + "UNIQUE")) return {0, dos_error::kPathNotFound};
  return create_unique_on(drive_prefix, name);
}

DosResult MemoryDos::create_beside(std::string_view target, std::string& name) {
  safe_point();
  if (!key_of(target)) return {0, dos_error::kPathNotFound};
  const auto colon = target.find(':');
  // Keeps the target's drive prefix, colon included: "T:A.DAT" gives "T:", and "A.DAT" gives an
  // empty prefix.
  return create_unique_on(colon == std::string_view::npos ? std::string_view{} : target.substr(0, colon + 1), name);
}

DosResult MemoryDos::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  safe_point();
  Handle* h = handle_of(handle);
  if (h == nullptr) return {0, dos_error::kInvalidHandle};
  if (h->mode == OpenMode::kWrite) return {0, dos_error::kAccessDenied};
  const std::vector<std::uint8_t>& bytes = *h->bytes;
  // At or past the end a read succeeds with 0 bytes. Without this test the unsigned subtraction
  // below would wrap for a position past the end.
  if (h->position >= bytes.size()) return {0};
  const std::size_t n = std::min(buffer.size(), bytes.size() - h->position);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(h->position), n, buffer.begin());
  h->position += n;
  return {static_cast<std::uint32_t>(n)};
}

DosResult MemoryDos::write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  if (handle == kStandardOutput || handle == kStandardError) return Dos::write(handle, bytes);
  safe_point();
  Handle* h = handle_of(handle);
  if (h == nullptr) return {0, dos_error::kInvalidHandle};
  if (h->mode == OpenMode::kRead) return {0, dos_error::kAccessDenied};
  // Nothing written changes nothing, as on the host; past the end the gap
  // reads as zeros, as a host file's hole does.
  if (bytes.empty()) return {0};
  if (h->position >= kDiskBytes) return {0};
  // The count returned is the shortened one: 100 bytes written 10 bytes before the limit store 10
  // and return 10. The test above keeps this subtraction from wrapping.
  bytes = bytes.first(std::min(bytes.size(), kDiskBytes - h->position));
  std::vector<std::uint8_t>& file = *h->bytes;
  // Only grows the file; a write inside it leaves the bytes after it alone.
  if (file.size() < h->position + bytes.size()) file.resize(h->position + bytes.size());
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(h->position));
  h->position += bytes.size();
  return {static_cast<std::uint32_t>(bytes.size())};
}

DosResult MemoryDos::seek(std::uint16_t handle, std::int32_t offset, SeekOrigin origin) {
  safe_point();
  Handle* h = handle_of(handle);
  if (h == nullptr) return {0, dos_error::kInvalidHandle};
  const std::int64_t from = origin == SeekOrigin::kStart     ? 0
                            : origin == SeekOrigin::kCurrent ? static_cast<std::int64_t>(h->position)
                                                             : static_cast<std::int64_t>(h->bytes->size());
  // Added in 64 bits so that neither a negative offset nor a large sum wraps: -20 from the end of
  // a 100-byte file gives 80.
  const std::int64_t at = from + offset;
  // The new position must fit the 32-bit result. It may lie past the end, where the file grows
  // only with the next write, and a refused seek leaves the old position.
  if (at < 0 || at > 0xFFFFFFFF) return {0, dos_error::kAccessDenied};
  h->position = static_cast<std::size_t>(at);
  return {static_cast<std::uint32_t>(at)};
}

// Clearing the slot frees its number and drops its share of the bytes, which go away if no name or
// other handle holds them.
DosResult MemoryDos::close(std::uint16_t handle) {
  safe_point();
  Handle* h = handle_of(handle);
  if (h == nullptr) return {0, dos_error::kInvalidHandle};
  *h = {};
  return {};
}

// Writes are already in the shared vector, so only the handle is checked.
DosResult MemoryDos::commit(std::uint16_t handle) {
  safe_point();
  return handle_of(handle) == nullptr ? DosResult{0, dos_error::kInvalidHandle} : DosResult{};
}

DosResult MemoryDos::erase(std::string_view name) {
  safe_point();
  const auto key = key_of(name);
  if (!key) return {0, dos_error::kPathNotFound};
  return files_.erase(*key) == 0 ? DosResult{0, dos_error::kFileNotFound} : DosResult{};
}

// The moves run in order and stop at the first failure; those done before it stay done, and the
// result's value counts them.
DosResult MemoryDos::replace(std::span<const Move> moves) {
  safe_point();
  DosResult result;
  for (const Move& m : moves) {
    const auto source = key_of(m.source);
    const auto target = key_of(m.target);
    if (!source || !target) return {result.value, dos_error::kPathNotFound};
    const auto it = files_.find(*source);
    if (it == files_.end()) return {result.value, dos_error::kFileNotFound};
    // The pointer is held here across the erase, so the bytes survive it even when source and
    // target are the same name.
    Bytes moved = it->second;
    files_.erase(it);
    files_[*target] = std::move(moved);
    ++result.value;
  }
  return result;
}

// A flag, not a count: after two locks a single unlock releases the folder, and a second unlock
// fails.
DosResult MemoryDos::lock_folder() {
  safe_point();
  locked_ = true;
  return {};
}

DosResult MemoryDos::unlock_folder() {
  safe_point();
  if (!locked_) return {0, dos_error::kInvalidHandle};
  locked_ = false;
  return {};
}

}  // namespace trelk
