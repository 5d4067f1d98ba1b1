#pragma once
// The process's arguments: those that begin with "--" configure the machine
// and the host, every other one goes to the program's command line, in order.
// Every host option is one entry of a table (its name, the name of its value,
// a line of help and how it sets the options), which the command line and a
// settings file share.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace trelk {

// How the window scales the picture to its size, always at 4:3 with bars.
enum class Scaling {
  kSharp,    // the largest whole factor, then smoothed over the last fraction
  kInteger,  // whole multiples of the 4:3 size, nearest pixel
  kNearest,  // the nearest source pixel, any factor
};

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct HostOptions {
  bool headless = false;                 // no window, even with a display there
  bool realtime = false;                 // a headless run paced to the wall clock
  bool stats = false;                    // the sound's underruns and lag at the end of a window's run
  bool no_wait = false;                  // a window closes at once after a message the run ended with
  std::optional<std::string> keys_file;  // a script of keys played in machine time
  std::vector<std::string> program_args;
  MachineConfig machine;  // the hardware options (host/machine_options.h)
  // --sb or --no-sb said where the sound card sits, or that there is none;
  // otherwise it sits where TRELK.CFG names it (host/sound_card_place.h).
  bool sound_card_chosen = false;
  // A game port: --joystick, --no-joystick, or unset, when the window fits
  // one for a game controller connected at start and a headless run none.
  std::optional<bool> joystick;
  std::optional<std::filesystem::path> record_dir;   // what the run shows and plays
  std::optional<std::filesystem::path> record_keys;  // the run's input, as a key script
  bool fullscreen = false;
  Scaling scaling = Scaling::kSharp;
  std::optional<WindowSize> window;                  // the window's first size
  std::optional<std::filesystem::path> screenshots;  // where F12 writes its pictures; unset, the current folder
  int volume_percent = 100;                          // of the card and the speaker together
};

// One host option. `apply` sets it from its value (empty for a flag) and
// returns what is wrong with the value, if anything.
struct HostOptionEntry {
  std::string_view name;        // without the leading "--"
  std::string_view value_name;  // empty for a flag
  std::string_view help;
  std::optional<std::string> (*apply)(HostOptions& options, std::string_view value);
  // A flag without a twin (mouse and no-mouse): what "off" does, the default back.
  void (*unset)(HostOptions& options) = nullptr;
};

// Every host option, the hardware's included, in the order of the help.
std::vector<HostOptionEntry> host_option_table();

// Sets the option `name` (without "--") from `value`; what is wrong otherwise.
std::optional<std::string> apply_host_option(HostOptions& options, std::string_view name, std::string_view value);

// Sets the flag `name` on or off, as the settings file and --NAME=on|off
// do: off is its twin where there is one (mouse and no-mouse), else its
// default. Nothing for a name that is no flag.
void set_host_flag(HostOptions& options, std::string_view name, bool on);

struct ParsedOptions {
  HostOptions options;
  std::optional<std::string> error;  // an option this host does not know, or a bad value
  bool help = false;                 // --help: print host_help() and end
  bool version = false;              // --version
  bool no_config = false;            // --no-config: the settings file is not read
};

// The command line applied over `base` (the settings file's options).
ParsedOptions parse_host_options(const std::vector<std::string>& args, const HostOptions& base = {});

// The text of --help: the host options, the program's arguments, the exit codes.
std::string host_help();

}  // namespace trelk
