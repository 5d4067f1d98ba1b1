#pragma once
// DOS services over files held in memory: a name to its bytes, no host
// folder behind them. A machine that runs on it never touches the disk, so a
// harness gives it its files and reads back what it wrote. Names are DOS
// names, matched without regard to case; drive T: is the same store, as are
// the names kept private (a machine's memory is its own). A file erased or
// replaced while open stays readable through its handle, as on the host.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace trelk {

class MemoryDos : public Dos {
 public:
  MemoryDos(Cpu& cpu, TextScreen& screen, std::function<void()> safe_point, TextSink standard_error);
  // What MachineConfig::make_dos takes, for a machine on files in memory.
  static std::unique_ptr<Dos> make(Cpu& cpu, TextScreen& screen, std::function<void()> safe_point,
                                   TextSink standard_error);

  // The file of that name gets these bytes, as if it had been written whole.
  void put_file(std::string_view name, std::span<const std::uint8_t> bytes);
  // The bytes of the file of that name; nothing when there is none.
  std::optional<std::vector<std::uint8_t>> file_bytes(std::string_view name) const;

  DosResult open(std::string_view name, OpenMode mode) override;
  DosResult create(std::string_view name) override;
  DosResult create_unique(std::string_view drive_prefix, std::string& name) override;
  DosResult create_beside(std::string_view target, std::string& name) override;
  DosResult read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;
  DosResult write(std::uint16_t handle, std::span<const std::uint8_t> bytes) override;
  DosResult seek(std::uint16_t handle, std::int32_t offset, SeekOrigin origin) override;
  DosResult close(std::uint16_t handle) override;
  DosResult commit(std::uint16_t handle) override;
  DosResult erase(std::string_view name) override;
  DosResult replace(std::span<const Move> moves) override;
  DosResult lock_folder() override;
  DosResult unlock_folder() override;

 private:
  using Bytes = std::shared_ptr<std::vector<std::uint8_t>>;
  struct Handle {
    Bytes bytes;  // nullptr: the handle is free
    OpenMode mode = OpenMode::kRead;
    std::size_t position = 0;
  };
  // The store's key for a name: upper case without the drive; nothing for a
  // name that is not a DOS name on this machine's drives.
  static std::optional<std::string> key_of(std::string_view name);
  Handle* handle_of(std::uint16_t handle);
  DosResult add_handle(Bytes bytes, OpenMode mode);
  DosResult create_unique_on(std::string_view drive_prefix, std::string& name);

  std::map<std::string, Bytes> files_;
  std::vector<Handle> handles_;  // index + kFirstFileHandle is the handle
  std::uint32_t next_unique_ = 0;
  bool locked_ = false;
};

}  // namespace trelk
