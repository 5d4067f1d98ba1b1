// The entry point of the recorder's module (host/recorder_module.h).
#include <type_traits>

#include "host/recorder.h"
#include "host/recorder_module.h"

extern "C" __attribute__((visibility("default"))) trelk::RunRecording* trelk_open_recorder(
    trelk::HostLink& host, const std::filesystem::path& dir) {
  return new trelk::Recorder(host, dir);
}

static_assert(std::is_same_v<decltype(&trelk_open_recorder), trelk::RecorderEntry>);
