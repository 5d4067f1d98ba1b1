#include "host/host_options.h"

#include "host/machine_options.h"

namespace trelk {

namespace {

// The value of an option given as "--name=value" or as "--name value" (which
// takes the next argument); nothing when it is missing.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i) {
  const std::string& arg = args[i];
  if (const auto eq = arg.find('='); eq != std::string::npos) return arg.substr(eq + 1);
  if (i + 1 >= args.size()) return std::nullopt;
  return args[++i];
}

bool is_option(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

}  // namespace

ParsedOptions parse_host_options(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      parsed.options.program_args.push_back(arg);
    } else if (arg == "--headless") {
      parsed.options.headless = true;
    } else if (arg == "--realtime") {
      parsed.options.realtime = true;
    } else if (arg == "--stats") {
      parsed.options.stats = true;
    } else if (is_option(arg, "--keys")) {
      parsed.options.keys_file = option_value(args, i);
      if (!parsed.options.keys_file || parsed.options.keys_file->empty()) {
        parsed.error = "--keys needs a file";
        return parsed;
      }
    } else if (is_option(arg, "--record")) {
      const auto dir = option_value(args, i);
      if (!dir || dir->empty()) {
        parsed.error = "--record needs a folder";
        return parsed;
      }
      parsed.options.record_dir = *dir;
    } else if (const MachineOption hardware = take_machine_option(arg, parsed.options.machine); hardware.taken) {
      if (hardware.error) {
        parsed.error = *hardware.error;
        return parsed;
      }
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  return parsed;
}

}  // namespace trelk
