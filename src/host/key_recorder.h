#pragma once
// Writes every input event that reaches the machine (host/machine_input.h),
// at the machine time it took effect, as a line of a key script, so that
// `--keys` plays the run again exactly. The first line names the program's
// version and the machine (host/recording_header.h). The file is written as
// OutputFile writes it, whole when the run ends.
#include <filesystem>
#include <string_view>

#include "host/machine_input.h"
#include "host/recording_header.h"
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

}  // namespace trelk
