#pragma once
// Writes every input event that reaches the machine (host/machine_input.h),
// at the machine time it took effect, as a line of a key script, so that
// `--keys` plays the run again exactly. The first line is a comment that
// names the program's version and the options that made the machine:
//
//   # gameover 1.0.0, machine: --svga=tseng --sb=220,7 --memory=512 --speed=100 --no-joystick --mouse
//
// The file is written as OutputFile writes it, whole when the run ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/machine_input.h"
#include "system/output_file.h"

namespace trelk {

class KeyRecorder {
 public:
  // Listens to `input` from now on. Throws std::runtime_error, naming the
  // path, when the file cannot be created.
  KeyRecorder(MachineInput& input, const std::filesystem::path& path, std::string_view machine_options);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // Stops listening and completes the file. Throws std::runtime_error when it
  // could not be written.
  void finish();

 private:
  MachineInput& input_;
  OutputFile file_;
  bool finished_ = false;
};

// What the first line of a recording says.
struct RecordedRun {
  std::string version;
  std::string machine_options;

  friend bool operator==(const RecordedRun&, const RecordedRun&) = default;
};

// The first line of a recording made by this program with those options.
std::string recording_header(std::string_view machine_options);
// What the first line of `script` says, when it is a recording's.
std::optional<RecordedRun> recorded_run(std::string_view script);
// This program's own version.
std::string_view program_version();

}  // namespace trelk
