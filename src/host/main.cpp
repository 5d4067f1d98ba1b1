// gameover: the game-over program on the virtual PC.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless_host.h"
#include "host/host_options.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalError = 255;
constexpr const char* kProgramPath = "C:\\GAMEOVER.EXE";

int run_program(const trelk::HostOptions& options) {
  trelk::MachineConfig config;
  config.args.push_back(kProgramPath);
  config.args.insert(config.args.end(), options.program_args.begin(), options.program_args.end());
  config.standard_error = [](std::string_view text) { std::cerr << text << std::flush; };
  trelk::Machine machine(std::move(config));
  trelk::HeadlessHost host;
  machine.set_host(&host);
  trelk::Program program(machine);
  const int code = program.run();
  trelk::HeadlessHost::report_text_screen(machine, std::cerr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const trelk::ParsedOptions parsed = trelk::parse_host_options(args);
  if (parsed.error) {
    std::cerr << "gameover: " << *parsed.error << '\n';
    return kUsageError;
  }
  try {
    return run_program(parsed.options);
  } catch (const std::exception& e) {
    std::cerr << "gameover: internal error: " << e.what() << '\n';
    return kInternalError;
  }
}
