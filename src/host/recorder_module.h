#pragma once
// Recording lives in a module of its own (trelk-record.so, beside the
// window's, host/host_module.h), loaded only when a run is recorded, so that
// a run that is not never loads the libraries of the pictures and the sound
// it writes (libpng, zlib, libsamplerate).
#include <filesystem>
#include <memory>

#include "host/run_recording.h"

namespace trelk {

// The name the module's entry point is exported under, and its type. The
// entry throws std::runtime_error as the Recorder does.
inline constexpr const char* kRecorderEntry = "trelk_open_recorder";
using RecorderEntry = RunRecording* (*)(HostLink& host, const std::filesystem::path& dir);

// A Recorder into `dir` of what reaches `host`, from the module beside this
// program. Throws std::runtime_error, saying why, when the module cannot be
// loaded or the recording cannot be started.
std::unique_ptr<RunRecording> open_recorder(HostLink& host, const std::filesystem::path& dir);

}  // namespace trelk
