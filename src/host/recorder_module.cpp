/*
 * Looks up the recorder module's entry point by name, casts it to RecorderEntry and takes
 * ownership of the recording it returns.
 */
#include "host/recorder_module.h"

#include "host/host_module.h"

namespace trelk {

std::unique_ptr<RunRecording> open_recorder(HostLink& host, const std::filesystem::path& dir) {
  const auto entry =
      reinterpret_cast<RecorderEntry>(module_entry(module_path(TRELK_RECORDER_MODULE), kRecorderEntry, "the recorder"));
  return std::unique_ptr<RunRecording>(entry(host, dir));
}

}  // namespace trelk
