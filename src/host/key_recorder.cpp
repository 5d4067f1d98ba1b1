/*
 * Writes the header line, then has the machine's input pass on each event to be written as a
 * script line, until finish() completes the file.
 */
#include "host/key_recorder.h"

#include "host/key_script.h"

namespace trelk {

KeyRecorder::KeyRecorder(MachineInput& input, const std::filesystem::path& path, std::string_view machine_options)
    : input_(input), file_(path) {
  file_.stream() << recording_header(machine_options) << '\n';
  input_.set_listener([this](const TimedInput& event) { file_.stream() << script_line(event) << '\n'; });
}

KeyRecorder::~KeyRecorder() {
  // The listener holds `this`, so it must not outlive the recorder.
  if (!finished_) input_.set_listener({});
}

void KeyRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  input_.set_listener({});
  file_.commit();
}

}  // namespace trelk
