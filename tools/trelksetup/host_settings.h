#pragma once
// `trelksetup host`: the host's settings file, gameover.conf, shown and
// changed a setting at a time, as gameover reads it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"

namespace trelk::setup {

struct HostCommandResult {
  int exit_code = 0;    // 0 done, 1 the file's trouble, 2 a bad NAME=VALUE
  std::string output;   // for standard output
  std::string message;  // for standard error, when the command failed
};

// Sets each NAME=VALUE (an empty VALUE takes the setting out) and writes the
// file, or nothing at all when any of them is bad or the file has a bad line
// left. `path` is the file's place; nothing when there is none.
HostCommandResult set_host_settings(const std::optional<std::filesystem::path>& path,
                                    const std::vector<std::string>& assignments);

// The file's place and its settings with what each does; a bad line is said
// with its number.
HostCommandResult show_host_settings(const std::optional<std::filesystem::path>& path);

// The options the file gives gameover; the defaults when there is no file or
// gameover would not take it.
HostOptions host_file_options(const std::optional<std::filesystem::path>& path);

}  // namespace trelk::setup
