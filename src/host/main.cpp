// gameover: the game-over program on the virtual PC.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless_host.h"
#include "host/host_choice.h"
#include "host/host_options.h"
#include "host/key_script.h"
#include "host/recorder.h"
#include "host/window_closed.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalError = 255;
constexpr const char* kProgramPath = "C:\\GAMEOVER.EXE";

// The events of the key script, or nothing after saying what is wrong with it.
std::optional<std::vector<trelk::KeyEvent>> load_key_script(const std::string& path) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in && std::filesystem::is_regular_file(path, ec)) text << in.rdbuf();
  if (!in || !std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "gameover: cannot read the key script " << path << '\n';
    return std::nullopt;
  }
  trelk::KeyScript script = trelk::parse_key_script(text.str());
  if (script.error) {
    std::cerr << "gameover: " << path << ':' << script.error->line << ": " << script.error->message << '\n';
    return std::nullopt;
  }
  return std::move(script.events);
}

int run_program(const trelk::HostOptions& options, const std::vector<trelk::KeyEvent>& keys) {
  trelk::MachineConfig config = options.machine;
  config.args.push_back(kProgramPath);
  config.args.insert(config.args.end(), options.program_args.begin(), options.program_args.end());
  config.standard_error = [](std::string_view text) { std::cerr << text << std::flush; };
  trelk::Machine machine(std::move(config));
  const std::unique_ptr<trelk::HostLink> host = trelk::choose_host(options, machine, std::cerr);
  std::optional<trelk::Recorder> recorder;
  if (options.record_dir) {
    try {
      recorder.emplace(*host, *options.record_dir);
    } catch (const std::runtime_error& e) {
      std::cerr << "gameover: " << e.what() << '\n';
      return kUsageError;
    }
  }
  machine.set_host(recorder ? static_cast<trelk::HostLink*>(&*recorder) : host.get());
  trelk::feed_keyboard(machine.keyboard(), keys);
  trelk::Program program(machine);
  try {
    const int code = program.run();
    machine.present();
    if (recorder) recorder->finish();
    trelk::HeadlessHost::report_text_screen(machine, std::cerr);
    return code;
  } catch (const trelk::WindowClosed&) {
    trelk::run_exit_steps_without_host(machine);
    if (recorder) recorder->finish();
    return trelk::WindowClosed::kExitCode;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const trelk::ParsedOptions parsed = trelk::parse_host_options(args);
  if (parsed.error) {
    std::cerr << "gameover: " << *parsed.error << "\n(gameover --help lists the options)\n";
    return kUsageError;
  }
  if (parsed.help) {
    std::cout << trelk::host_help();
    return 0;
  }
  if (parsed.version) {
    std::cout << "gameover " << TRELK_VERSION << '\n';
    return 0;
  }
  std::vector<trelk::KeyEvent> keys;
  if (parsed.options.keys_file) {
    auto loaded = load_key_script(*parsed.options.keys_file);
    if (!loaded) return kUsageError;
    keys = std::move(*loaded);
  }
  try {
    return run_program(parsed.options, keys);
  } catch (const std::exception& e) {
    std::cerr << "gameover: internal error: " << e.what() << '\n';
    return kInternalError;
  }
}
