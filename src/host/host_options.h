#pragma once
// The process's arguments: those that begin with "--" configure the machine
// and the host, every other one goes to the program's command line, in order.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace trelk {

struct HostOptions {
  bool headless = false;                 // --headless: no window, even with a display there
  bool realtime = false;                 // --realtime: a headless run paced to the wall clock
  bool stats = false;                    // --stats: the sound's underruns and lag at the end of a window's run
  std::optional<std::string> keys_file;  // --keys FILE: a script of keys played in machine time
  std::vector<std::string> program_args;
  MachineConfig machine;                             // the hardware options (host/machine_options.h)
  std::optional<std::filesystem::path> record_dir;  // --record DIR: what the run shows and plays
};

struct ParsedOptions {
  HostOptions options;
  std::optional<std::string> error;  // set for an option this host does not know
};

ParsedOptions parse_host_options(const std::vector<std::string>& args);

}  // namespace trelk
