/*
 * Finds, reads, checks, edits and replaces the settings file. Text is cut into lines and each line
 * into a setting and a comment; parsing and the single-setting check both try values on throwaway
 * options through the same routine that later sets the real ones, so all three accept the same
 * names and values. Editing works on the raw text rather than on the parsed settings, which is how
 * comments and unrelated lines survive. Most failures come back as optional messages, where an
 * empty optional means success.
 */
#include "host/host_config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "base/text_fields.h"
#include "system/output_file.h"

namespace trelk {

namespace {

namespace fs = std::filesystem;

// A line split into its setting and its comment ("#" and what follows).
struct SplitLine {
  std::string_view setting;
  std::string_view comment;
};

// The comment keeps its "#", while the setting is not trimmed: "volume = 80 # low" gives "volume =
// 80 " and "# low". Both are views into the line, so they last only as long as its text.
SplitLine split(std::string_view line) {
  const auto hash = line.find('#');
  if (hash == std::string_view::npos) return {line, {}};
  return {line.substr(0, hash), trimmed(line.substr(hash))};
}

// The name a line sets, or nothing for a blank line, a comment or a line without "=".
std::optional<std::string_view> name_of(std::string_view line) {
  const std::string_view setting = split(line).setting;
  const auto eq = setting.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trimmed(setting.substr(0, eq));
}

// A line end closes a line and does not open another, so "a\nb" and "a\nb\n" both give two lines,
// and an empty text gives none. The views point into `text`.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<HostOptionEntry> entry_named(std::string_view name) {
  for (const HostOptionEntry& entry : host_option_table()) {
    if (entry.name == name) return entry;
  }
  return std::nullopt;
}

// An option counts as a flag when its table entry has no name for a value.
bool is_flag(std::string_view name) {
  const std::optional<HostOptionEntry> entry = entry_named(name);
  return entry && entry->value_name.empty();
}

std::optional<std::string> apply_flag(HostOptions& options, std::string_view name, std::string_view value) {
  if (value != "on" && value != "off") return std::string(name) + " takes on or off";
  set_host_flag(options, name, value == "on");
  return std::nullopt;
}

// The name is checked first, so that an unknown one gets its own message instead of being passed
// on as an option that takes a value.
std::optional<std::string> apply_setting(HostOptions& options, std::string_view name, std::string_view value) {
  if (auto unknown = check_host_setting_name(name)) return unknown;
  if (is_flag(name)) return apply_flag(options, name, value);
  return apply_host_option(options, name, value);
}

std::string error_text(int error) { return std::strerror(error); }

// The file to replace: the one a link names, so that a linked file stays linked.
fs::path file_behind(const fs::path& path) {
  std::error_code ec;
  // A path that is no link, or cannot be examined, is used as it stands; so is a link whose target
  // cannot be resolved.
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path target = fs::canonical(path, ec);
  return ec ? path : target;
}

// A write may take only part of the text, so the loop goes on from what is left and retries after
// a signal. A write of zero bytes is reported as a full disk, since retrying it could go on for
// ever. The flush comes before the caller's rename, so that the new name does not come to stand
// for data that is not on disk yet.
std::optional<std::string> write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return error_text(n < 0 ? errno : ENOSPC);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) return error_text(errno);
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> host_config_path(const char* xdg_config_home, const char* home) {
  const fs::path tail = fs::path("trelk") / "gameover.conf";
  // An empty path is not absolute, so an empty variable falls through to the home folder as an
  // unset one does.
  if (xdg_config_home != nullptr && fs::path(xdg_config_home).is_absolute()) return fs::path(xdg_config_home) / tail;
  if (home != nullptr && *home != '\0') return fs::path(home) / ".config" / tail;
  return std::nullopt;
}

HostConfig parse_host_config(std::string_view text) {
  HostConfig config;
  std::map<std::string, std::size_t, std::less<>> seen;
  // Takes the values only to find out whether they are accepted; the caller's options are set
  // later, by apply_host_config.
  HostOptions scratch;
  std::size_t number = 0;
  for (const std::string_view line : lines_of(text)) {
    ++number;
    const std::string_view setting = trimmed(split(line).setting);
    if (setting.empty()) continue;
    const auto eq = setting.find('=');
    const std::string_view name = eq == std::string_view::npos ? std::string_view{} : trimmed(setting.substr(0, eq));
    // Catches both a line without "=" and one with nothing before it, so `eq` is a real position
    // from here on.
    if (name.empty()) {
      config.error = HostConfigError{number, "\"NAME = VALUE\" expected, as in scaling = sharp"};
      return config;
    }
    const std::string_view value = trimmed(setting.substr(eq + 1));
    if (const auto first = seen.find(name); first != seen.end()) {
      config.error =
          HostConfigError{number, std::string(name) + " is set on line " + std::to_string(first->second) + " already"};
      return config;
    }
    if (auto bad = apply_setting(scratch, name, value)) {
      config.error = HostConfigError{number, *bad};
      return config;
    }
    // Recorded only once the line has passed every check; the number lets a later duplicate name
    // the line that came first.
    seen.emplace(std::string(name), number);
    config.lines.push_back({number, std::string(name), std::string(value)});
  }
  return config;
}

std::optional<HostConfigError> apply_host_config(const HostConfig& config, HostOptions& options) {
  for (const HostConfigLine& line : config.lines) {
    // Lines before a failing one have already changed `options` and are not undone.
    if (auto bad = apply_setting(options, line.name, line.value)) return HostConfigError{line.number, *bad};
  }
  return std::nullopt;
}

HostConfigText read_host_config(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before `ec`, because a missing file may leave an error there too, and a missing file is
  // no error here.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec == std::errc::permission_denied) {
    return {std::nullopt, std::nullopt, "a folder on its path may not be searched (" + ec.message() + ")"};
  }
  // There, but out of reach (a loop of links).
  if (ec) return {std::nullopt, ec.message(), std::nullopt};
  if (!fs::is_regular_file(status)) return {std::nullopt, "not a plain file", std::nullopt};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot be read", std::nullopt};
  return {std::string(std::istreambuf_iterator<char>(in), {}), std::nullopt, std::nullopt};
}

std::string with_host_setting(std::string_view text, std::string_view name, std::string_view value) {
  std::string out;
  bool written = false;
  for (const std::string_view line : lines_of(text)) {
    // Blank lines and comments have no name and so never match: "#volume = 50" stays as it is when
    // volume is set.
    if (name_of(line) != name) {
      out.append(line).append("\n");
      continue;
    }
    // The first line with the name takes the new value and later duplicates are dropped. With an
    // empty value each of them goes, its comment included.
    if (written || value.empty()) continue;
    const std::string_view comment = split(line).comment;
    out.append(name).append(" = ").append(value);
    // Setting volume to 80 turns "volume = 50 # low" into "volume = 80  # low".
    if (!comment.empty()) out.append("  ").append(comment);
    out.append("\n");
    written = true;
  }
  if (!written && !value.empty()) out.append(name).append(" = ").append(value).append("\n");
  return out;
}

std::optional<std::string> check_host_setting_name(std::string_view name) {
  if (entry_named(name)) return std::nullopt;
  return "unknown setting \"" + std::string(name) + "\": the names are those of gameover's -- options";
}

std::optional<std::string> check_host_setting(std::string_view name, std::string_view value) {
  // Either character would change the line's meaning when read back: "#" would cut the value
  // short, and a line end would start another line.
  if (value.find_first_of("#\n") != std::string_view::npos)
    return std::string(name) + ": a value cannot hold # or a line end";
  HostOptions scratch;
  return apply_setting(scratch, name, value);
}

std::optional<std::string> write_host_config(const fs::path& path, std::string_view text) {
  const fs::path target = file_behind(path);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return target.parent_path().string() + ": " + ec.message();
  // The temporary file lies in the target's own folder because a rename replaces a file in one
  // step only within one file system. mkstemp puts the final name into this string, which the
  // rename and the clean-up then use.
  std::string scratch = target.string() + ".XXXXXX";
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) return target.parent_path().string() + ": " + error_text(errno);
  struct stat old {};
  std::optional<std::string> failure;
  // mkstemp makes a file only its owner can use, so the old file's mode is copied over; a file
  // written for the first time keeps the private mode.
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) failure = error_text(errno);
  if (!failure) failure = write_all(fd, text);
  // Closed whatever happened before, but an earlier failure keeps its message, being the cause.
  if (::close(fd) != 0 && !failure) failure = error_text(errno);
  if (!failure && ::rename(scratch.c_str(), target.c_str()) != 0) failure = error_text(errno);
  // The old file is still untouched at this point, so removing the temporary one is all the
  // clean-up needed.
  if (failure) {
    ::unlink(scratch.c_str());
    return target.string() + ": " + *failure;
  }
  flush_folder(target.parent_path());
  return std::nullopt;
}

}  // namespace trelk
