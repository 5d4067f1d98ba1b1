#include "host/key_recorder.h"

#include "host/key_script.h"

namespace trelk {

namespace {

constexpr std::string_view kHeaderStart = "# gameover ";
constexpr std::string_view kMachineMark = ", machine: ";

}  // namespace

KeyRecorder::KeyRecorder(MachineInput& input, const std::filesystem::path& path, std::string_view machine_options)
    : input_(input), file_(path) {
  file_.stream() << recording_header(machine_options) << '\n';
  input_.set_listener([this](const TimedInput& event) { file_.stream() << script_line(event) << '\n'; });
}

KeyRecorder::~KeyRecorder() {
  if (!finished_) input_.set_listener({});
}

void KeyRecorder::finish() {
  if (finished_) return;
  finished_ = true;
  input_.set_listener({});
  file_.commit();
}

std::string_view program_version() { return TRELK_VERSION; }

std::string recording_header(std::string_view machine_options) {
  return std::string(kHeaderStart) + std::string(program_version()) + std::string(kMachineMark) +
         std::string(machine_options);
}

std::optional<RecordedRun> recorded_run(std::string_view script) {
  const std::string_view line = script.substr(0, script.find('\n'));
  const auto mark = line.find(kMachineMark);
  if (!line.starts_with(kHeaderStart) || mark == std::string_view::npos) return std::nullopt;
  std::string_view options = line.substr(mark + kMachineMark.size());
  if (options.ends_with('\r')) options.remove_suffix(1);
  return RecordedRun{std::string(line.substr(kHeaderStart.size(), mark - kHeaderStart.size())), std::string(options)};
}

}  // namespace trelk
