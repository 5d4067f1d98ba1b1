#pragma once
// The process's arguments: those that begin with "--" configure the machine
// and the host, every other one goes to the program's command line, in order.
#include <optional>
#include <string>
#include <vector>

namespace trelk {

struct HostOptions {
  bool headless = true;
  std::vector<std::string> program_args;
};

struct ParsedOptions {
  HostOptions options;
  std::optional<std::string> error;  // set for an option this host does not know
};

ParsedOptions parse_host_options(const std::vector<std::string>& args);

}  // namespace trelk
