// gameover: the game-over program on the virtual PC.
#include <cstdlib>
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
#include "host/host_config_file.h"
#include "host/host_choice.h"
#include "host/host_options.h"
#include "host/key_script.h"
#include "host/recorder.h"
#include "host/message_hold.h"
#include "host/screenshots.h"
#include "host/sound_card_place.h"
#include "host/stop_signals.h"
#include "host/window_closed.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalError = 255;
constexpr const char* kProgramPath = "C:\\GAMEOVER.EXE";

void report_script_error(const std::string& path, const trelk::ScriptError& error) {
  std::cerr << "gameover: " << path << ':' << error.line << ": " << error.message << '\n';
}

// The key script, or nothing after saying what is wrong with it.
std::optional<trelk::KeyScript> load_key_script(const std::string& path) {
  // Looked at before it is opened: opening a pipe would wait for a writer.
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  if (!in.is_open() || !in) {
    std::cerr << "gameover: cannot read the key script " << path << '\n';
    return std::nullopt;
  }
  trelk::KeyScript script = trelk::parse_key_script(text.str());
  if (script.error) {
    report_script_error(path, *script.error);
    return std::nullopt;
  }
  return script;
}

// The options the settings file sets, or nothing after saying what is wrong with it.
std::optional<trelk::HostOptions> config_file_options() {
  trelk::HostOptions options;
  const auto path = trelk::host_config_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!path) return options;
  const trelk::HostConfigText file = trelk::read_host_config(*path);
  if (file.error) {
    std::cerr << "gameover: " << path->string() << ": " << *file.error << "\n(--no-config ignores the file)\n";
    return std::nullopt;
  }
  if (file.warning) std::cerr << "gameover: " << path->string() << ": " << *file.warning << "; going on without it\n";
  if (!file.text) return options;
  const trelk::HostConfig config = trelk::parse_host_config(*file.text);
  const auto error = config.error ? config.error : trelk::apply_host_config(config, options);
  if (error) {
    std::cerr << "gameover: " << path->string() << ':' << error->line << ": " << error->message
              << "\n(--no-config ignores the file)\n";
    return std::nullopt;
  }
  return options;
}

// Completes the recording; what could not be written is said, and the run's code stays.
void finish_recording(std::optional<trelk::Recorder>& recorder) {
  if (!recorder) return;
  try {
    recorder->finish();
  } catch (const std::runtime_error& e) {
    std::cerr << "gameover: " << e.what() << '\n';
  }
}

// A run cut short (its window closed, its display lost, a signal): the
// recording is completed up to the cut.
int cut_short(trelk::Machine& machine, trelk::Program& program, std::optional<trelk::Recorder>& recorder, int code) {
  trelk::end_cut_short(machine, program);
  finish_recording(recorder);
  return code;
}

// Whether the window keeps a message the run ended with until it is answered.
bool holds_message(const trelk::HostOptions& options, const trelk::HostLink& host) {
  return !options.no_wait && !options.keys_file && dynamic_cast<const trelk::HeadlessHost*>(&host) == nullptr;
}

int run_program(const trelk::HostOptions& options, const trelk::KeyScript& script) {
  trelk::MachineConfig config = options.machine;
  if (!options.sound_card_chosen) trelk::place_card_by_settings(config, std::cerr);
  config.args.push_back(kProgramPath);
  config.args.insert(config.args.end(), options.program_args.begin(), options.program_args.end());
  bool program_wrote_errors = false;
  config.standard_error = [&program_wrote_errors](std::string_view text) {
    program_wrote_errors = true;
    std::cerr << text << std::flush;
  };
  trelk::Machine machine(std::move(config));
  const std::unique_ptr<trelk::HostLink> host = trelk::choose_host(options, machine, std::cerr);
  // Known only now: the window may have fitted a game port.
  if (const auto error = trelk::missing_device(script.controls, machine.game_port() != nullptr,
                                               machine.mouse() != nullptr)) {
    report_script_error(*options.keys_file, *error);
    return kUsageError;
  }
  std::optional<trelk::Recorder> recorder;
  if (options.record_dir) {
    try {
      recorder.emplace(*host, *options.record_dir);
    } catch (const std::runtime_error& e) {
      std::cerr << "gameover: " << e.what() << '\n';
      return kUsageError;
    }
  }
  trelk::StoppingHost stopping(recorder ? static_cast<trelk::HostLink&>(*recorder) : *host);
  machine.set_host(&stopping);
  trelk::feed_keyboard(machine.keyboard(), script.events);
  trelk::play_controls(machine, script.controls);
  trelk::Program program(machine);
  int code = 0;
  try {
    code = program.run();
    machine.present();
  } catch (const trelk::WindowClosed&) {
    return cut_short(machine, program, recorder, trelk::WindowClosed::kExitCode);
  } catch (const trelk::Stopped& stop) {
    return cut_short(machine, program, recorder, stop.exit_code());
  }
  finish_recording(recorder);
  trelk::HeadlessHost::report_text_screen(machine, std::cerr);
  if (code == trelk::VideoUnit::kGuardExitCode && !program.video().ParamPresent("-RUN")) {
    std::cerr << "gameover: the game starts the program with -RUN among its arguments"
                 " (gameover --help lists the options)\n";
  }
  if (holds_message(options, *host) && trelk::ended_with_message(machine, code, program_wrote_errors)) {
    try {
      trelk::hold_message(machine);
    } catch (const trelk::WindowClosed&) {
      // Closing the window is an answer too.
    } catch (const trelk::Stopped& stop) {
      return stop.exit_code();
    }
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  trelk::ParsedOptions parsed = trelk::parse_host_options(args);
  if (!parsed.error && !parsed.help && !parsed.version && !parsed.no_config) {
    const auto from_file = config_file_options();
    if (!from_file) return kUsageError;
    parsed = trelk::parse_host_options(args, *from_file);
  }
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
  if (parsed.options.screenshots) {
    if (const auto why = trelk::Screenshots::check_folder(*parsed.options.screenshots)) {
      std::cerr << "gameover: --screenshots: " << *why << '\n';
      return kUsageError;
    }
  }
  trelk::KeyScript script;
  if (parsed.options.keys_file) {
    auto loaded = load_key_script(*parsed.options.keys_file);
    if (!loaded) return kUsageError;
    script = std::move(*loaded);
  }
  const trelk::StopSignals stop_signals;
  try {
    return run_program(parsed.options, script);
  } catch (const std::exception& e) {
    std::cerr << "gameover: internal error: " << e.what() << '\n';
    return kInternalError;
  }
}
