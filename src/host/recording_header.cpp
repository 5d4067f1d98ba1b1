/*
 * Writes the first line of a recorded script and reads it back, both by the same two marks, so the
 * two functions must change together.
 */
#include "host/recording_header.h"

namespace trelk {

namespace {

constexpr std::string_view kHeaderStart = "# gameover ";
constexpr std::string_view kMachineMark = ", machine: ";

}  // namespace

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
  // The version lies between the marks: 1.0.0 in "# gameover 1.0.0, machine: --mouse". The start
  // holds no comma, so the second mark cannot begin inside it and the length is not negative.
  return RecordedRun{std::string(line.substr(kHeaderStart.size(), mark - kHeaderStart.size())), std::string(options)};
}

}  // namespace trelk
