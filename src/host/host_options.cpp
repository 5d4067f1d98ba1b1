#include "host/host_options.h"

namespace trelk {

ParsedOptions parse_host_options(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) != 0) {
      parsed.options.program_args.push_back(arg);
    } else if (arg == "--headless") {
      parsed.options.headless = true;
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  return parsed;
}

}  // namespace trelk
