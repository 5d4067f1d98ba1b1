#pragma once
// DOS services: files in the current directory (a host folder), interrupt
// vectors, console output. Results carry DOS error codes. Names are DOS names
// without a path (8.3), matched without regard to case; no name can reach a
// file outside the folder. Opening follows a symbolic link the user put in
// the folder, but nothing is ever created or written through one: a handle
// opened through a link reads only. A file that a link names is replaced
// whole instead: its new file is made beside it (create_beside) and moved
// over it (replace), so that the link stays and names the new file.
//
// Drive T: ("T:NAME.EXT") is a private folder of the host's temporary
// directory, made on first use and removed with everything in it when the
// DOS goes: the place for scratch files of the run's own, and behind the
// names kept private (keep_private).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
inline constexpr std::uint16_t kNotSameDevice = 17;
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
  static constexpr char kScratchDrive = 'T';
  using TextSink = std::function<void(std::string_view)>;
  struct Move {
    std::string_view source;
    std::string_view target;
  };

  // `safe_point` runs at the start of every service, where due events and
  // interrupts are delivered. What the program writes to handle 2 goes to
  // `standard_error`, its CR LF line ends as LF; handle 1 is the console.
  Dos(Cpu& cpu, TextScreen& screen, std::filesystem::path directory, std::function<void()> safe_point,
      TextSink standard_error);
  virtual ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // The file services are virtual so that a test can watch or fail them.
  //
  // 3Dh. A file without the owner's write permission is read-only: opening it
  // for writing gives error 5, whoever runs the machine. So does a folder
  // without it: it takes no new file, and none leaves it.
  virtual DosResult open(std::string_view name, OpenMode mode);
  // 3Ch: creates or empties the file; error 5 on a read-only file or a link.
  virtual DosResult create(std::string_view name);
  // 5Ah: creates a new file under a name no other file has, "XXXXXXXX.$$$"
  // with eight hexadecimal digits, on the drive `drive_prefix` names ("" or
  // "T:"); the name, with that prefix, goes to `name`.
  virtual DosResult create_unique(std::string_view drive_prefix, std::string& name);
  // 5Ah for a new file that is to replace `target`: made as create_unique
  // makes it, in the folder of the file `target` names, which for a symbolic
  // link is its target's folder. `name` gets a name that erase and replace take.
  virtual DosResult create_beside(std::string_view target, std::string& name);
  virtual DosResult read(std::uint16_t handle, std::span<std::uint8_t> buffer);          // 3Fh
  virtual DosResult write(std::uint16_t handle, std::span<const std::uint8_t> bytes);    // 40h: short on a full disk
  virtual DosResult seek(std::uint16_t handle, std::int32_t offset, SeekOrigin origin);  // 42h
  virtual DosResult close(std::uint16_t handle);                                         // 3Eh
  virtual DosResult commit(std::uint16_t handle);  // 68h: the file's data reaches the disk
  virtual DosResult erase(std::string_view name);  // 41h
  // Moves each source over its target, in order, within one service: no safe
  // point falls between two moves. Afterwards each target is either the old
  // or the new file, whole, and the new file has the old one's permission
  // bits, and its owner and group where the process may set them. A target
  // that is a symbolic link is the file it names. Error 5 when a target is
  // read-only. `value` is the number of moves done; the
  // first that fails ends the service.
  virtual DosResult replace(std::span<const Move> moves);

  // 5Ch on the whole current directory: its lock, which one machine holds at
  // a time, in this process or any other (an flock on the folder); `lock_folder`
  // waits for it. A save holds it throughout, so while a machine holds it no
  // other is saving, and the scratch files of create_unique's naming
  // ("XXXXXXXX.$$$") in the folder are a killed save's: they go then.
  virtual DosResult lock_folder();
  virtual DosResult unlock_folder();

  // A name of the current directory whose file is this machine's own: it
  // lives in the scratch drive's folder, so that machines that share the
  // folder never share it.
  void keep_private(std::string_view name);
  // A program's own scratch file: the program file's name without its folder
  // and extension (at most 8 characters), with ".$$$".
  static std::string scratch_name_of(std::string_view program_path);

  FarPtr get_vector(std::uint8_t n);               // 35h
  void set_vector(std::uint8_t n, FarPtr target);  // 25h
  void write_console(std::string_view text);

  // INT 21h functions 02h, 25h and 35h through registers.
  void int21(Registers& regs);

  const std::filesystem::path& directory() const { return directory_; }
  static bool is_dos_name(std::string_view name);

 protected:
  // What every service does first.
  void safe_point() { safe_point_(); }
  static std::string upper(std::string_view text);

  // The names in a host folder. A host error while reading it is a DOS error
  // code, as every service gives it; a folder that is not there has no names.
  // Virtual so that a test can fail it.
  virtual std::uint16_t list_folder(const std::filesystem::path& folder, std::vector<std::string>& names) const;

 private:
  struct OpenFile {
    int fd = -1;
    OpenMode mode = OpenMode::kRead;
    bool through_link = false;
  };
  // The folder of the name's drive and the name without its drive; nothing
  // for a name that is not a DOS name on a known drive.
  struct Place {
    std::filesystem::path folder;
    std::string name;
  };
  // A file found, or none, or the error that kept the folder from being read.
  struct Found {
    std::optional<std::filesystem::path> path;
    std::uint16_t error = dos_error::kNone;
  };
  std::optional<Place> place(std::string_view name);
  Found find(const Place& at) const;
  // The file of that name, or where a new one of that spelling goes.
  Found place_for(const Place& at) const;
  OpenFile* file(std::uint16_t handle);
  bool handle_free() const;
  DosResult add_handle(int fd, OpenMode mode, bool through_link);
  DosResult create_unique_in(const std::filesystem::path& folder, std::string_view drive_prefix, std::string& name);
  // `folder` gets the folder of the file moved over.
  DosResult move(std::string_view source, std::string_view target, std::filesystem::path& folder);
  const std::filesystem::path& scratch_folder();
  void remove_left_scratch();
  void to_standard_error(std::string_view text);

  Cpu& cpu_;
  TextScreen& screen_;
  std::filesystem::path directory_;
  std::function<void()> safe_point_;
  TextSink standard_error_;
  bool held_cr_ = false;           // a CR at the end of the last text for handle 2
  std::filesystem::path scratch_;  // drive T:, empty until first used
  std::uint32_t next_unique_;
  std::vector<OpenFile> files_;  // index + kFirstFileHandle is the handle
  // The files create_beside made in a link's target's folder, by their upper-case names.
  std::map<std::string, std::filesystem::path> elsewhere_;
  std::vector<std::string> private_names_;  // upper case
  int folder_lock_ = -1;                    // the folder, open and locked
};

}  // namespace trelk
