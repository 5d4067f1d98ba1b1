#pragma once
// `trelksetup host`: the host's settings file, gameover.conf, shown and
// changed a setting at a time, as gameover reads it.
// Both commands throw Failure: kExitFailed for the file's trouble, kExitUsage
// for a bad NAME=VALUE.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "system/failure.h"

namespace trelk::setup {

// Sets each NAME=VALUE (an empty VALUE takes the setting out) and writes the
// file, or nothing at all when any of them is bad or the file has a bad line
// left. `path` is the file's place; nothing when there is none.
void set_host_settings(const std::optional<std::filesystem::path>& path, const std::vector<std::string>& assignments);

// The file's place and its settings with what each does, to `out`; a bad
// line is said with its number, after the settings before it.
void show_host_settings(const std::optional<std::filesystem::path>& path, std::ostream& out);

// The options the file gives gameover; the defaults when there is no file or
// gameover would not take it.
HostOptions host_file_options(const std::optional<std::filesystem::path>& path);

}  // namespace trelk::setup
