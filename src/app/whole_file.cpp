#include "app/whole_file.h"

namespace trelk {

std::uint16_t ReplaceError(Dos& dos, const char* target) {
  const DosResult file = dos.open(target, OpenMode::kReadWrite);
  if (file.ok()) dos.close(static_cast<std::uint16_t>(file.value));
  return file.error == dos_error::kFileNotFound ? dos_error::kNone : file.error;
}

std::string DosErrorText(std::uint16_t error) { return " (DOS error " + std::to_string(error) + ")"; }

std::optional<std::string> WriteBeside(Dos& dos, const char* target, std::span<const std::uint8_t> bytes,
                                       std::string& scratch) {
  const DosResult created = dos.create_unique("", scratch);
  if (!created.ok()) return std::string("no new file can be made in the game folder") + DosErrorText(created.error);
  const auto handle = static_cast<std::uint16_t>(created.value);
  const DosResult written = dos.write(handle, bytes);
  const DosResult flushed = written.ok() && written.value == bytes.size() ? dos.commit(handle) : DosResult{};
  const DosResult closed = dos.close(handle);
  const std::string what = std::string("the new ") + target;
  if (!written.ok()) return what + " could not be written" + DosErrorText(written.error);
  if (written.value < bytes.size()) return what + " could not be written whole (the disk is full)";
  if (!flushed.ok()) return what + " did not reach the disk" + DosErrorText(flushed.error);
  if (!closed.ok()) return what + " could not be closed" + DosErrorText(closed.error);
  return std::nullopt;
}

}  // namespace trelk
