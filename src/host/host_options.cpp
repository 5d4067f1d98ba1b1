/*
 * Turns the process's arguments into a HostOptions, starting from a base the caller gives. One
 * table, the host's own entries followed by the hardware's, drives the command line, the help text
 * and the calls that set a single option. parse_host_options first tries a cheap pass that accepts
 * only bare flags and program arguments; any other command line goes through CLI11, which splits
 * the arguments, while their values are checked and applied here. Nothing is kept between calls:
 * each builds its table, and a parser if it needs one, anew. What is wrong with a value comes back
 * as text.
 */
#include "host/host_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

#include "base/text_fields.h"
#include "host/machine_options.h"
#include "host/program_exits.h"
#include "host/window_closed.h"
#include "system/command_line.h"

namespace trelk {

namespace {

// The limit is also written out in set_volume's message and in the help text of the table, so all
// three change together.
constexpr int kMaxVolumePercent = 400;
// What CLI11 gives for a flag without "=".
constexpr std::string_view kBareFlag = "true";
constexpr int kMaxWindowSide = 16'384;

// The names are matched exactly, in lower case. A value that is refused leaves the options as they
// were, here and in the other setters.
std::optional<std::string> set_scaling(HostOptions& o, std::string_view value) {
  if (value == "sharp") {
    o.scaling = Scaling::kSharp;
  } else if (value == "integer") {
    o.scaling = Scaling::kInteger;
  } else if (value == "nearest") {
    o.scaling = Scaling::kNearest;
  } else {
    return "--scaling must be sharp, integer or nearest";
  }
  return std::nullopt;
}

std::optional<std::string> set_window(HostOptions& o, std::string_view value) {
  const auto x = value.find('x');
  // The test for a missing "x" matters for both halves: npos + 1 wraps to 0, so without it "800"
  // would be read as 800x800. With "1280x960" x is 4, and the halves are "1280" and "960".
  const auto width = x == std::string_view::npos ? std::nullopt : whole_number<int>(value.substr(0, x));
  const auto height = x == std::string_view::npos ? std::nullopt : whole_number<int>(value.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > kMaxWindowSide || *height > kMaxWindowSide) {
    return "--window needs WIDTHxHEIGHT in pixels, as in --window=1280x960";
  }
  o.window = WindowSize{*width, *height};
  return std::nullopt;
}

std::optional<std::string> set_volume(HostOptions& o, std::string_view value) {
  const auto percent = whole_number<int>(value);
  if (!percent || *percent < 0 || *percent > kMaxVolumePercent) return "--volume must be 0 to 400 (percent)";
  o.volume_percent = *percent;
  return std::nullopt;
}

// The order here is the order in the help. A lambda must capture nothing, since the entry holds
// plain function pointers. Flags have an empty value name and end with an unset function; entries
// that take a value leave it null. Unset goes back to the default of a fresh HostOptions, not to
// the base, so --headless=off also undoes a headless set by the settings file.
std::vector<HostOptionEntry> own_options() {
  return {
      {"headless", "", "no window even when there is a display: the run goes in machine time, as fast as it can",
       [](HostOptions& o, std::string_view) -> std::optional<std::string> {
         o.headless = true;
         return std::nullopt;
       },
       [](HostOptions& o) { o.headless = HostOptions{}.headless; }},
      {"realtime", "", "paces a headless run to the wall clock",
       [](HostOptions& o, std::string_view) -> std::optional<std::string> {
         o.realtime = true;
         return std::nullopt;
       },
       [](HostOptions& o) { o.realtime = HostOptions{}.realtime; }},
      {"stats", "", "at the end of a run in a window, the sound's underruns and its largest lag behind the picture",
       [](HostOptions& o, std::string_view) -> std::optional<std::string> {
         o.stats = true;
         return std::nullopt;
       },
       [](HostOptions& o) { o.stats = HostOptions{}.stats; }},
      {"no-wait", "", "a run in a window that ends with a message ends at once, without keeping the window until a key",
       [](HostOptions& o, std::string_view) -> std::optional<std::string> {
         o.no_wait = true;
         return std::nullopt;
       },
       [](HostOptions& o) { o.no_wait = HostOptions{}.no_wait; }},
      {"keys", "FILE", "plays a key script in machine time (key names: man 6 gameover)",
       [](HostOptions& o, std::string_view v) -> std::optional<std::string> {
         o.keys_file = std::string(v);
         return std::nullopt;
       }},
      {"record", "DIR", "writes what the run shows and plays into DIR: frames.tsv, pictures, audio.wav, dsp.u8",
       [](HostOptions& o, std::string_view v) -> std::optional<std::string> {
         o.record_dir = std::filesystem::path(v);
         return std::nullopt;
       }},
      {"record-keys", "FILE",
       "writes every key, button and mouse event of the run, at its machine time, into FILE as a key script that "
       "--keys replays exactly",
       [](HostOptions& o, std::string_view v) -> std::optional<std::string> {
         o.record_keys = std::filesystem::path(v);
         return std::nullopt;
       }},
      {"fullscreen", "", "starts in fullscreen (Alt+Enter toggles it)",
       [](HostOptions& o, std::string_view) -> std::optional<std::string> {
         o.fullscreen = true;
         return std::nullopt;
       },
       [](HostOptions& o) { o.fullscreen = HostOptions{}.fullscreen; }},
      {"window", "WxH", "the window's first size in pixels (default 960x720)", set_window},
      {"scaling", "sharp|integer|nearest",
       "how the picture fills the window at 4:3: whole factors and a smoothed last fraction (default), whole "
       "multiples of 320x240, or the nearest pixel",
       set_scaling},
      {"screenshots", "DIR", "where F12 writes trelkNNNN.png (default: the current folder)",
       [](HostOptions& o, std::string_view v) -> std::optional<std::string> {
         o.screenshots = std::filesystem::path(v);
         return std::nullopt;
       }},
      {"volume", "PERCENT", "the sound card and the speaker together, 0 (mute) to 400 (default 100)", set_volume},
  };
}

std::string dashed(std::string_view name) { return "--" + std::string(name); }

// What is wrong with `value` for the option `entry`, before it is applied.
std::optional<std::string> check_value(const HostOptionEntry& entry, std::string_view value) {
  if (value.empty()) return dashed(entry.name) + " needs " + std::string(entry.value_name);
  // A leading dash is taken as a sign that the value was left out and the next option stands in
  // its place. It also catches negative numbers before the option's own check: -5 for volume gives
  // this message, not the one about the range.
  if (value.front() == '-') {
    return dashed(entry.name) + " takes " + std::string(entry.value_name) + ", not the option-like " +
           std::string(value);
  }
  return std::nullopt;
}

constexpr std::string_view kProgramArguments =
    "The program's own arguments (all that do not begin with \"--\", in their order):\n"
    "  -RUN             must be there, in any letter case; without it the program ends at once (255)\n"
    "  CHEAT SCORE      as the first two: SCORE replaces the score (decimal, or $ and hex digits)\n"
    "\n"
    "Exit codes:\n";
constexpr std::string_view kHostExitCodes =
    "  130, 143  SIGINT (Ctrl+C), SIGTERM: the run ended as a closed window ends it\n"
    "  2    a usage error of the host (an unknown or bad option, a bad key script, a record folder that cannot be "
    "written)\n";

// Joins the fixed text on arguments, one line for each entry of kProgramExits and the host's own
// codes, in that order.
std::string help_footer() {
  std::string text(kProgramArguments);
  for (const ProgramExit& exit : kProgramExits) {
    const std::string code = std::to_string(exit.code);
    // Pads the code to five columns, in line with the "2" of kHostExitCodes: 255 gets two spaces,
    // a single digit four. A code must print in at most five characters, because the subtraction
    // is unsigned.
    text += "  " + code + std::string(5 - code.size(), ' ') + std::string(exit.meaning);
    if (exit.code == WindowClosed::kExitCode) text += ", the window closed or its display lost";
    text += '\n';
  }
  return text + std::string(kHostExitCodes);
}

// The parser of the options in `table`; `options` maps each of its options to its entry.
void add_table(CLI::App& app, const std::vector<HostOptionEntry>& table,
               std::map<const CLI::Option*, std::size_t>& options) {
  // The map holds the index of the entry, so apply_in_order must be given the same table, in the
  // same order. Its keys are the addresses of options the app owns, and are good only while the
  // app lives.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const HostOptionEntry& entry = table[i];
    CLI::Option* option = nullptr;
    if (entry.value_name.empty()) {
      // --NAME=on and --NAME=off as the settings file takes them; the value is checked in order.
      option = app.add_flag(dashed(entry.name));
    } else {
      // A missing value is ours to report: CLI11 would take none for "--keys -RUN".
      option = app.add_option(dashed(entry.name))->type_name(std::string(entry.value_name))->expected(0, 1);
    }
    // TakeAll keeps the value of each repetition, which apply_in_order needs to pair the nth
    // occurrence of an option with its nth value.
    option->description(std::string(entry.help))->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    options[option] = i;
  }
}

// Shared by the parser and the help text, so that both describe the same program.
void make_app(CLI::App& app) {
  app.description("gameover: the TRELK game-over program on a virtual PC.\n  gameover [OPTIONS] -RUN [CHEAT SCORE]");
  app.name("gameover");
  // This replaces CLI11's default of "-h,--help", so -h is left to the program like every other
  // argument with a single dash.
  app.set_help_flag("--help", "prints this help and ends");
  // Arguments CLI11 does not know are collected instead of refused; parse_host_options then tells
  // the program's own from unknown options.
  app.allow_extras();
  app.footer(help_footer());
}

CLI::Option* add_no_config(CLI::App& app) {
  return app.add_flag("--no-config")
      ->description("ignores the settings file ($XDG_CONFIG_HOME/trelk/gameover.conf, or ~/.config/trelk/...)");
}

// Applies the options in the order given, so that a later one wins.
std::optional<std::string> apply_in_order(const CLI::App& app, const std::vector<HostOptionEntry>& table,
                                          const std::map<const CLI::Option*, std::size_t>& options, HostOptions& host) {
  // Counts how often each option has come up so far. For "--volume=50 --headless --volume=80" the
  // order is volume, headless, volume; the second volume has n = 1 and takes "80", which is what
  // stays.
  std::map<const CLI::Option*, std::size_t> seen;
  for (const CLI::Option* option : app.parse_order()) {
    const auto found = options.find(option);
    // --version and --no-config are not in the table; the caller reads them by their count.
    if (found == options.end()) continue;
    const HostOptionEntry& entry = table[found->second];
    const std::size_t n = seen[option]++;
    // A missing result becomes an empty value, which check_value reports as "--keys needs FILE"
    // for an option that takes one.
    std::string value = n < option->results().size() ? option->results()[n] : std::string();
    if (entry.value_name.empty()) {
      if (value != kBareFlag && value != "on" && value != "off") {
        return dashed(entry.name) + " takes on or off (" + dashed(entry.name) + "=off), or nothing, not " + value;
      }
      // Goes by name and not through entry.apply, since "off" may mean applying another entry, the
      // twin.
      set_host_flag(host, entry.name, value != "off");
      continue;
    }
    // The first bad value ends the pass, with the options before it already applied to `host`.
    if (auto bad = check_value(entry, value)) return bad;
    if (auto bad = entry.apply(host, value)) return bad;
  }
  return std::nullopt;
}

// A command line whose every option is a bare flag of `table` ("--headless"),
// as most starts are: parsed as the parser takes it (the flags in their order,
// every other argument the program's), without the cost of building the
// parser. Nothing for any other command line.
std::optional<ParsedOptions> parse_bare_flags(const std::vector<std::string>& args,
                                              const std::vector<HostOptionEntry>& table, const HostOptions& base) {
  ParsedOptions parsed;
  parsed.options = base;
  std::vector<std::string_view> flags;
  // Both this pass and the full parser add to the program arguments the base already has; they do
  // not replace them.
  for (const std::string& arg : args) {
    if (!arg.starts_with("--")) {
      parsed.options.program_args.push_back(arg);
      continue;
    }
    const std::string_view name = std::string_view(arg).substr(2);
    // The whole text after the dashes must be a flag's name, so "--headless=off", "--volume=50",
    // "--help" and "--no-config" all send the command line to the full parser, where they are
    // handled or reported.
    if (std::ranges::none_of(table, [&](const HostOptionEntry& e) { return e.name == name && e.value_name.empty(); })) {
      return std::nullopt;
    }
    flags.push_back(name);
  }
  // Reached only when every argument has passed, as set_host_flag builds the whole table again for
  // each flag.
  for (const std::string_view flag : flags) set_host_flag(parsed.options, flag, true);
  return parsed;
}

}  // namespace

// The searches by name take the first match, so if two entries had the same name, the host's own
// would win over the hardware's.
std::vector<HostOptionEntry> host_option_table() {
  std::vector<HostOptionEntry> table = own_options();
  const std::vector<HostOptionEntry> hardware = machine_option_table();
  table.insert(table.end(), hardware.begin(), hardware.end());
  return table;
}

// Sets one option from a name and a value already split apart. A flag can only be switched on
// here, with an empty value; switching it off is the work of set_host_flag. Values pass the same
// check_value as on the command line.
std::optional<std::string> apply_host_option(HostOptions& options, std::string_view name, std::string_view value) {
  for (const HostOptionEntry& entry : host_option_table()) {
    if (entry.name != name) continue;
    if (!entry.value_name.empty()) {
      if (auto bad = check_value(entry, value)) return bad;
    } else if (!value.empty()) {
      return dashed(name) + " takes no value";
    }
    return entry.apply(options, value);
  }
  return "unknown option " + dashed(name);
}

void set_host_flag(HostOptions& options, std::string_view name, bool on) {
  const std::vector<HostOptionEntry> table = host_option_table();
  const auto flag = [&](std::string_view wanted) {
    // Entries that take a value are passed over, both for the flag itself and for its twin,
    // because they would be applied with an empty value.
    return std::ranges::find_if(table,
                                [&](const HostOptionEntry& e) { return e.name == wanted && e.value_name.empty(); });
  };
  const auto entry = flag(name);
  if (entry == table.end()) return;
  if (on) {
    entry->apply(options, "");
    return;
  }
  // The twin's name is formed in both directions: "mouse" gives "no-mouse", and "no-mouse" gives
  // "mouse". For "no-wait" the name looked for is "wait"; if the table has no such flag, the
  // entry's unset puts the default back. With neither a twin nor an unset, off changes nothing.
  const std::string twin = name.starts_with("no-") ? std::string(name.substr(3)) : "no-" + std::string(name);
  if (const auto other = flag(twin); other != table.end()) {
    other->apply(options, "");
  } else if (entry->unset != nullptr) {
    entry->unset(options);
  }
}

ParsedOptions parse_host_options(const std::vector<std::string>& args, const HostOptions& base) {
  ParsedOptions parsed;
  parsed.options = base;
  const std::vector<HostOptionEntry> table = host_option_table();
  // This must accept only what the parser below would treat the same way, since its result is
  // returned as final.
  if (auto bare = parse_bare_flags(args, table, base)) return std::move(*bare);
  CLI::App app;
  make_app(app);
  std::map<const CLI::Option*, std::size_t> options;
  add_table(app, table, options);
  CLI::Option* version = app.add_flag("--version")->description("prints the version and ends");
  CLI::Option* no_config = add_no_config(app);
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first, or --help would be
    // reported as a usage error. The options returned are still those of the base.
    parsed.help = true;
    return parsed;
  } catch (const CLI::ParseError& e) {
    parsed.error = UsageProblem(app, e);
    return parsed;
  }
  // Read before the options are checked, so a result can have `version` set and an error as well.
  parsed.version = version->count() > 0;
  parsed.no_config = no_config->count() > 0;
  for (const std::string& arg : app.remaining()) {
    // Unknown options are looked for before any value is applied, so "--volume=999 --nonsense"
    // reports --nonsense and not the volume.
    if (arg.starts_with("--")) {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
    parsed.options.program_args.push_back(arg);
  }
  parsed.error = apply_in_order(app, table, options, parsed.options);
  return parsed;
}

std::string host_help() {
  CLI::App app;
  make_app(app);
  std::map<const CLI::Option*, std::size_t> options;
  add_table(app, host_option_table(), options);
  // This parser never parses; it exists for its help text. An option outside the table has to be
  // added both here and in parse_host_options, or the help and the command line would differ.
  app.add_flag("--version")->description("prints the version and ends");
  add_no_config(app);
  return app.help();
}

}  // namespace trelk
