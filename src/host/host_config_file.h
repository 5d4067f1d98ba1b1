#pragma once
// The host's settings file, gameover.conf: the host options a player keeps, so
// that they need not be typed on every run. One `name = value` a line, with
// the names of the "--" options (scaling = sharp, fullscreen = on,
// volume = 80); a flag takes on or off; "#" begins a comment that runs to the
// end of the line; blank lines are nothing. Each name may come once. The file
// is applied before the command line, which so wins.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_options.h"

namespace trelk {

// Where the file is: $XDG_CONFIG_HOME/trelk/gameover.conf, or
// $HOME/.config/trelk/gameover.conf when XDG_CONFIG_HOME is unset, empty or
// not an absolute path; nothing when neither gives a place. Either argument
// may be null.
std::optional<std::filesystem::path> host_config_path(const char* xdg_config_home, const char* home);

struct HostConfigLine {
  std::size_t number = 0;  // from 1
  std::string name;
  std::string value;
};

struct HostConfigError {
  std::size_t line = 0;  // 0 when the trouble is not on one line
  std::string message;
};

struct HostConfig {
  std::vector<HostConfigLine> lines;     // the settings, in the file's order
  std::optional<HostConfigError> error;  // the first bad line; `lines` then holds those before it
};

// Reads and checks the text: every name an option, every value one it takes.
HostConfig parse_host_config(std::string_view text);

// Sets each option of the lines in `options`, in order; the first that fails says why.
std::optional<HostConfigError> apply_host_config(const HostConfig& config, HostOptions& options);

// The file's text, or nothing when there is no file; an error when it is there
// but cannot be read (not a plain file, no permission, a loop of links); a
// warning, and no text, when a folder on its path may not be searched (another
// user's HOME), so that whether a file is there cannot be known.
struct HostConfigText {
  std::optional<std::string> text;
  std::optional<std::string> error;
  std::optional<std::string> warning;
};
HostConfigText read_host_config(const std::filesystem::path& path);

// `text` with `name` set to `value`: its line rewritten in place (comments and
// every other line stay), or a new line at the end; an empty value takes the
// line out. The result is not checked here.
std::string with_host_setting(std::string_view text, std::string_view name, std::string_view value);

// What is wrong with `name = value` as a line of the file, or nothing: the
// name an option, the value one it takes (on or off for a flag), and no "#" or
// line end in it.
std::optional<std::string> check_host_setting(std::string_view name, std::string_view value);

// What is wrong with `name` as a setting's name (one of the options), or nothing.
std::optional<std::string> check_host_setting_name(std::string_view name);

// Writes `text` as the file at `path`, making its folders: beside the old
// file, flushed, then moved over it with its mode; through a link, the file
// the link names is replaced. What went wrong, or nothing.
std::optional<std::string> write_host_config(const std::filesystem::path& path, std::string_view text);

}  // namespace trelk
