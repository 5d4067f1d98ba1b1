#pragma once
// The first line of a key script that records a run (host/key_recorder.h):
// a comment that names the program's version and the options that made the
// machine, so that a replay can tell it runs on another one.
//
//   # gameover 1.0.0, machine: --svga=tseng --sb=220,7 --memory=512 --speed=100 --no-joystick --mouse
#include <optional>
#include <string>
#include <string_view>

namespace trelk {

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
