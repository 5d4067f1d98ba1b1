#pragma once
// DOS services: files in the current directory (a host folder), interrupt
// vectors, console output. Results carry DOS error codes. Names are DOS names
// without a path (8.3), matched without regard to case; no name can reach a
// file outside the folder, and no file is ever opened through a symbolic link.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "platform/text_screen.h"

namespace trelk {

namespace dos_error {
inline constexpr std::uint16_t kNone = 0;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kInvalidAccess = 12;
inline constexpr std::uint16_t kWriteFault = 29;
inline constexpr std::uint16_t kReadFault = 30;
}  // namespace dos_error

struct DosResult {
  std::uint32_t value = 0;  // handle, count or position
  std::uint16_t error = dos_error::kNone;
  bool ok() const { return error == dos_error::kNone; }
};

enum class OpenMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

class Dos {
 public:
  static constexpr std::uint16_t kFirstFileHandle = 5;
  static constexpr std::size_t kMaxOpenFiles = 15;
  static constexpr std::uint16_t kStandardOutput = 1;
  static constexpr std::uint16_t kStandardError = 2;
  using TextSink = std::function<void(std::string_view)>;

  // `safe_point` runs at the start of every service, where due events and
  // interrupts are delivered. What the program writes to handle 2 goes to
  // `standard_error`; handle 1 is the console.
  Dos(Cpu& cpu, TextScreen& screen, std::filesystem::path directory, std::function<void()> safe_point,
      TextSink standard_error);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // 3Dh. A file without the owner's write permission is read-only: opening it
  // for writing gives error 5, whoever runs the machine.
  DosResult open(std::string_view name, OpenMode mode);
  // 3Ch: creates or empties the file; error 5 on a read-only file.
  DosResult create(std::string_view name);
  DosResult read(std::uint16_t handle, std::span<std::uint8_t> buffer);   // 3Fh
  DosResult write(std::uint16_t handle, std::span<const std::uint8_t> bytes);  // 40h: short on a full disk
  DosResult seek(std::uint16_t handle, std::int32_t offset, SeekOrigin origin);  // 42h
  DosResult close(std::uint16_t handle);   // 3Eh
  DosResult commit(std::uint16_t handle);  // 68h: the file's data reaches the disk
  DosResult erase(std::string_view name);  // 41h
  // Moves `source` over `target` in one step: afterwards `target` is either the
  // old or the new file, whole. Error 5 when the target is read-only.
  DosResult replace(std::string_view source, std::string_view target);

  FarPtr get_vector(std::uint8_t n);              // 35h
  void set_vector(std::uint8_t n, FarPtr target);  // 25h
  void write_console(std::string_view text);

  // INT 21h functions 02h, 25h and 35h through registers.
  void int21(Registers& regs);

  const std::filesystem::path& directory() const { return directory_; }
  static bool is_dos_name(std::string_view name);

 private:
  struct OpenFile {
    int fd = -1;
    OpenMode mode = OpenMode::kRead;
  };
  std::optional<std::filesystem::path> find(std::string_view name) const;
  std::filesystem::path place_for(std::string_view name) const;
  OpenFile* file(std::uint16_t handle);
  DosResult add_handle(int fd, OpenMode mode);

  Cpu& cpu_;
  TextScreen& screen_;
  std::filesystem::path directory_;
  std::function<void()> safe_point_;
  TextSink standard_error_;
  std::vector<OpenFile> files_;  // index + kFirstFileHandle is the handle
};

}  // namespace trelk
