// gameover: the game-over program on the virtual PC.
#include <cstdlib>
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
#include "host/host_config_file.h"
#include "host/host_options.h"
#include "host/key_recorder.h"
#include "host/key_script.h"
#include "host/machine_input.h"
#include "host/machine_options.h"
#include "host/message_hold.h"
#include "host/recorder_module.h"
#include "host/screenshot_folder.h"
#include "host/sound_card_place.h"
#include "host/stop_signals.h"
#include "host/window_closed.h"
#include "system/command_line.h"
#include "system/failure.h"

namespace {

using trelk::Failure;
using trelk::kExitUsage;

constexpr int kInternalError = 255;
constexpr const char* kProgramPath = "C:\\GAMEOVER.EXE";

// Gives messages such as "keys.txt:3: unknown key".
Failure script_failure(const std::string& path, const trelk::ScriptError& error) {
  return {kExitUsage, path + ':' + std::to_string(error.line) + ": " + error.message};
}

Failure config_failure(const std::string& what) { return {kExitUsage, what + "\n(--no-config ignores the file)"}; }

struct LoadedScript {
  trelk::KeyScript script;
  std::optional<trelk::RecordedRun> recorded;  // when the script is a recording
};

LoadedScript load_key_script(const std::string& path) {
  // Looked at before it is opened: opening a pipe would wait for a writer.
  std::error_code ec;
  // Stays closed when the path is missing, a folder or a pipe, so one test below covers these and
  // a failed open.
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  std::ostringstream text;
  // An empty file sets the fail bit of `text`, not of `in`, so it passes the test below and counts
  // as a script without events.
  if (in.is_open()) text << in.rdbuf();
  if (!in.is_open() || !in) throw Failure(kExitUsage, "cannot read the key script " + path);
  const std::string contents = text.str();
  trelk::KeyScript script = trelk::parse_key_script(contents);
  if (script.error) throw script_failure(path, *script.error);
  return {std::move(script), trelk::recorded_run(contents)};
}

// A replay on another machine, or of another version, may go another way.
void compare_with_recording(const LoadedScript& loaded, const std::string& path, const std::string& machine_options) {
  // A script that is not a recording has nothing to compare.
  if (!loaded.recorded) return;
  if (loaded.recorded->version != trelk::program_version()) {
    std::cerr << "gameover: " << path << " was recorded by gameover " << loaded.recorded->version << ", this is "
              << trelk::program_version() << "; the replay may differ, going on\n";
  }
  if (loaded.recorded->machine_options != machine_options) {
    std::cerr << "gameover: " << path << " was recorded on a machine of " << loaded.recorded->machine_options
              << ", this run's is " << machine_options << "; the replay may differ, going on\n";
  }
}

// The options the settings file sets.
trelk::HostOptions config_file_options() {
  trelk::HostOptions options;
  const auto path = trelk::host_config_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // With no path, or no text in the file, the built-in defaults are returned unchanged.
  if (!path) return options;
  const trelk::HostConfigText file = trelk::read_host_config(*path);
  // An error ends the run, while a warning is printed and the options go on without the file.
  if (file.error) throw config_failure(path->string() + ": " + *file.error);
  if (file.warning) std::cerr << "gameover: " << path->string() << ": " << *file.warning << "; going on without it\n";
  if (!file.text) return options;
  const trelk::HostConfig config = trelk::parse_host_config(*file.text);
  // The settings are applied only if the whole file parsed. When applying fails halfway, the throw
  // below discards the half-filled options.
  const auto error = config.error ? config.error : trelk::apply_host_config(config, options);
  if (error) throw config_failure(path->string() + ':' + std::to_string(error->line) + ": " + error->message);
  return options;
}

struct Recordings {
  std::unique_ptr<trelk::RunRecording> run;
  std::optional<trelk::KeyRecorder> keys;
};

// Completes the recordings; what could not be written is said, and the run's code stays.
void finish_recordings(Recordings& recordings) {
  // Each recording has its own try block, so a failure to finish the first does not keep the key
  // file from being completed.
  try {
    if (recordings.run) recordings.run->finish();
  } catch (const std::runtime_error& e) {
    std::cerr << "gameover: " << e.what() << '\n';
  }
  try {
    if (recordings.keys) recordings.keys->finish();
  } catch (const std::runtime_error& e) {
    std::cerr << "gameover: " << e.what() << '\n';
  }
}

// A run cut short (its window closed, its display lost, a signal): the
// recordings are completed up to the cut.
int cut_short(trelk::Machine& machine, trelk::Program& program, Recordings& recordings, int code) {
  // Comes first, while the recordings are still open.
  trelk::end_cut_short(machine, program);
  finish_recordings(recordings);
  return code;
}

// Opens the recordings the options ask for.
void start_recordings(const trelk::HostOptions& options, trelk::HostLink& host, trelk::MachineInput& input,
                      const std::string& machine_options, Recordings& recordings) {
  try {
    // The key file first: opening the recorder clears its folder of an older
    // recording, which a key file that cannot be made must not cost.
    if (options.record_keys) recordings.keys.emplace(input, *options.record_keys, machine_options);
    if (options.record_dir) recordings.run = trelk::open_recorder(host, *options.record_dir);
  } catch (const std::runtime_error& e) {
    // A recording that cannot be opened ends the run here, before the program has started.
    throw Failure(kExitUsage, e.what());
  }
}

// Whether the window keeps a message the run ended with until it is answered.
bool holds_message(const trelk::HostOptions& options, const trelk::HostLink& host) {
  // Nobody can answer a message in a headless run, and a run played from a key file should not
  // wait for an answer. The host is tested by its actual type because choose_host decides it.
  return !options.no_wait && !options.keys_file && dynamic_cast<const trelk::HeadlessHost*>(&host) == nullptr;
}

int run_program(const trelk::HostOptions& options, const LoadedScript& loaded) {
  const trelk::KeyScript& script = loaded.script;
  trelk::MachineConfig config = options.machine;
  if (!options.sound_card_chosen) trelk::place_card_by_settings(config, std::cerr);
  // A copy for machine_options_text, taken after the card is placed and before the original is
  // moved into the machine.
  trelk::MachineConfig hardware = config;
  // The program's path comes first, as its argument 0, with the user's arguments after it.
  config.args.push_back(kProgramPath);
  config.args.insert(config.args.end(), options.program_args.begin(), options.program_args.end());
  bool program_wrote_errors = false;
  // The callback refers to the local flag, which is declared before the machine and so outlives
  // it. The flag is read again when deciding whether to hold a message.
  config.standard_error = [&program_wrote_errors](std::string_view text) {
    program_wrote_errors = true;
    std::cerr << text << std::flush;
  };
  trelk::Machine machine(std::move(config));
  trelk::MachineInput input(machine);
  const std::unique_ptr<trelk::HostLink> host = trelk::choose_host(options, machine, input, std::cerr);
  // Known only now: the window may have fitted a game port.
  if (const auto error = trelk::missing_device(script, machine.game_port() != nullptr, machine.mouse() != nullptr)) {
    throw script_failure(*options.keys_file, *error);
  }
  // Records what the machine really has instead of what the options asked for, so that the text
  // kept with a recording fits the run.
  hardware.joystick = machine.game_port() != nullptr;
  const std::string machine_options = trelk::machine_options_text(hardware);
  if (options.keys_file) compare_with_recording(loaded, *options.keys_file, machine_options);
  // Declared after the machine, the input and the host, so it is destroyed before them.
  Recordings recordings;
  start_recordings(options, *host, input, machine_options, recordings);
  // Wraps the recorder when there is one and the plain host otherwise. The cast gives both
  // branches of the condition the same type.
  trelk::StoppingHost stopping(recordings.run ? static_cast<trelk::HostLink&>(*recordings.run) : *host);
  machine.set_host(&stopping);
  // Only queues the events; each is applied when the machine's clock reaches its time. The key
  // recorder is already in place by now.
  trelk::play_script(input, script);
  trelk::Program program(machine);
  int code = 0;
  try {
    code = program.run();
    // Shows the final picture while the recordings are still open.
    machine.present();
  } catch (const trelk::WindowClosed&) {
    return cut_short(machine, program, recordings, trelk::WindowClosed::kExitCode);
  } catch (const trelk::Stopped& stop) {
    return cut_short(machine, program, recordings, stop.exit_code());
  }
  // Finished before a message is held, so the wait for the user is not part of the recordings.
  finish_recordings(recordings);
  trelk::HeadlessHost::report_text_screen(machine, std::cerr);
  // The hint appears only when the exit code and the missing argument agree; the code alone does
  // not tell why the program refused.
  if (code == trelk::VideoUnit::kGuardExitCode && !program.units().video.ParamPresent("-RUN")) {
    std::cerr << "gameover: the game starts the program with -RUN among its arguments"
                 " (gameover --help lists the options)\n";
  }
  if (holds_message(options, *host) && trelk::ended_with_message(machine, code, program_wrote_errors)) {
    try {
      trelk::hold_message(machine);
    } catch (const trelk::WindowClosed&) {
      // Closing the window is an answer too.
    } catch (const trelk::Stopped& stop) {
      // A stop signal replaces the program's exit code, whereas closing the window keeps it.
      return stop.exit_code();
    }
  }
  return code;
}

// The host's options (those of the settings file first), then the run.
int run(const std::vector<std::string>& args) {
  trelk::ParsedOptions parsed = trelk::parse_host_options(args);
  // The first pass looks at the arguments alone, so --help, --version and --no-config work even
  // when the settings file is broken. Only then is the file read, and the arguments are parsed
  // again on top of its options.
  if (!parsed.error && !parsed.help && !parsed.version && !parsed.no_config) {
    parsed = trelk::parse_host_options(args, config_file_options());
  }
  if (parsed.error) throw Failure(kExitUsage, *parsed.error + "\n(gameover --help lists the options)");
  if (parsed.help) {
    std::cout << trelk::host_help();
    return trelk::kExitDone;
  }
  if (parsed.version) {
    std::cout << "gameover " << trelk::program_version() << '\n';
    return trelk::kExitDone;
  }
  // Checked before the run, so that a bad folder is reported at once and not at the first
  // screenshot.
  if (parsed.options.screenshots) {
    if (const auto why = trelk::check_screenshot_folder(*parsed.options.screenshots)) {
      throw Failure(kExitUsage, "--screenshots: " + *why);
    }
  }
  // Read before the machine is built, so a malformed script ends the run early.
  const LoadedScript script = parsed.options.keys_file ? load_key_script(*parsed.options.keys_file) : LoadedScript{};
  // Named so that it lives until run_program has returned.
  const trelk::StopSignals stop_signals;
  return run_program(parsed.options, script);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return trelk::RunMain("gameover", [&] { return run(args); }, {kInternalError, "internal error: "});
}
