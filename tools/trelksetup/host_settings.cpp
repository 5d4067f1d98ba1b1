/*
 * Shows and changes the host's settings file, working on its text. A change builds the whole new
 * text in memory, parses it and writes it last, so a bad assignment or a bad line leaves the file
 * as it was. Showing prints the parsed lines with what each does. Both throw on trouble, while
 * host_file_options falls back to the defaults so that its caller can go on.
 */
#include "host_settings.h"

#include <algorithm>
#include <ostream>

#include "base/text_fields.h"
#include "host/host_config_file.h"

namespace trelk::setup {

namespace {

constexpr const char* kNoPlace = "the host's settings file has no place: neither XDG_CONFIG_HOME nor HOME is set";

// Empty when no option has the name; meaning_of uses that to tell a flag without a twin.
std::string help_of(const std::string& name) {
  for (const HostOptionEntry& entry : host_option_table()) {
    if (entry.name == name) return std::string(entry.help);
  }
  return {};
}

// What a line does: a flag that is off does what its twin says (mouse and
// no-mouse), or nothing.
std::string meaning_of(const HostConfigLine& line) {
  if (line.value != "off") return help_of(line.name);
  // The twin is found both ways: "mouse" gives "no-mouse", and "no-mouse" loses its first three
  // characters and gives "mouse".
  const std::string twin = line.name.starts_with("no-") ? line.name.substr(3) : "no-" + line.name;
  const std::string twin_help = help_of(twin);
  return twin_help.empty() ? "off (the default)" : twin_help;
}

std::string line_error(const std::filesystem::path& path, const HostConfigError& error) {
  return path.string() + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace

void set_host_settings(const std::optional<std::filesystem::path>& path, const std::vector<std::string>& assignments) {
  if (!path) throw Failure(kExitFailed, kNoPlace);
  const HostConfigText file = read_host_config(*path);
  if (file.error) throw Failure(kExitFailed, path->string() + ": " + *file.error);
  // A file that does not exist yet counts as empty text, so the first setting can make it.
  std::string text = file.text.value_or("");
  for (const std::string& assignment : assignments) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos) throw Failure(kExitUsage, "\"" + assignment + "\" is not NAME=VALUE");
    // The split is at the first '=', so a value may hold others. Both sides are trimmed: "volume =
    // 80" sets volume to 80.
    const std::string name(trimmed(assignment.substr(0, eq)));
    const std::string value(trimmed(assignment.substr(eq + 1)));
    // An empty value takes the setting out: its name alone is checked.
    if (auto bad = value.empty() ? check_host_setting_name(name) : check_host_setting(name, value)) {
      throw Failure(kExitUsage, *bad);
    }
    // Each assignment works on the text the one before it left; the file itself is not touched in
    // this loop.
    text = with_host_setting(text, name, value);
  }
  // The checks above saw only the new settings, so the whole text is parsed to find a bad line
  // that the file already held.
  if (const HostConfig config = parse_host_config(text); config.error) {
    throw Failure(kExitFailed, line_error(*path, *config.error) + " (nothing was written)");
  }
  // Taking out what is not there changes nothing, and makes no file.
  if (text == file.text.value_or("")) return;
  if (auto failure = write_host_config(*path, text)) throw Failure(kExitFailed, *failure);
}

void show_host_settings(const std::optional<std::filesystem::path>& path, std::ostream& out) {
  if (!path) throw Failure(kExitFailed, kNoPlace);
  const HostConfigText file = read_host_config(*path);
  if (file.error) throw Failure(kExitFailed, path->string() + ": " + *file.error);
  if (file.warning) throw Failure(kExitFailed, path->string() + ": " + *file.warning);
  if (!file.text) {
    out << path->string() << ": no file; gameover runs with its defaults\n";
    return;
  }
  const HostConfig config = parse_host_config(*file.text);
  out << path->string() << '\n';
  for (const HostConfigLine& line : config.lines) {
    std::string setting = "  " + line.name + " = " + line.value;
    // Pads to column 28, or by one space when the setting is longer: "  volume = 80" has 13
    // characters and gets 15 spaces.
    setting.resize(std::max<std::size_t>(setting.size() + 1, 28), ' ');
    out << setting << meaning_of(line) << '\n';
  }
  if (config.error) {
    throw Failure(kExitFailed,
                  line_error(*path, *config.error) + "; gameover stops there (--no-config ignores the file)");
  }
}

HostOptions host_file_options(const std::optional<std::filesystem::path>& path) {
  HostOptions options;
  const HostConfigText file = path ? read_host_config(*path) : HostConfigText{};
  if (!file.text) return options;
  const HostConfig config = parse_host_config(*file.text);
  // Filled apart from `options`, so that whatever was set before apply_host_config failed is
  // dropped and plain defaults are returned.
  HostOptions from_file;
  if (config.error || apply_host_config(config, from_file)) return options;
  return from_file;
}

}  // namespace trelk::setup
