// trelksetup: the game's settings and score table in a game folder.
//   trelksetup show [DIR] [--json]          every field and row, and what is wrong
//   trelksetup set [DIR] NAME=VALUE...       change settings (named_settings.h)
//   trelksetup init [DIR] [--force]          the files a setup program makes
//   trelksetup table clear [DIR]             five empty rows
//   trelksetup table remove N [DIR]          take row N out
//   trelksetup host NAME=VALUE...            change the host's settings file
//   trelksetup host show                     show it
//   trelksetup [menu [DIR]]                  the menu, in a terminal
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config_unit.h"
#include "folder_report.h"
#include "game_folder.h"
#include "host/host_config_file.h"
#include "host_settings.h"
#include "named_settings.h"
#include "setup_menu.h"
#include "system/command_line.h"
#include "system/failure.h"
#include "table_edit.h"

namespace trelk::setup {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsageText = "(trelksetup --help, or trelksetup COMMAND --help, says more)";

// Has to run before a GameFolder is made, which needs a real folder. With the error code
// is_directory does not throw, so a path that cannot be looked at gets the same message as one
// that is not there.
void need_folder(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw Failure(kExitFailed, dir.string() + ": no such folder");
}

// The record to change: only a TRELK.CFG that gave all its bytes.
void need_settings(const GameFolder& folder) {
  using State = FileCheck::State;
  // Every throw below is for a state that is not good, and trouble has a text for each of those,
  // so it can be dereferenced there. A read-only file is good and passes.
  const auto trouble = GameFolder::trouble(ConfigUnit::kSettingsFile, folder.settings_check, SettingsRecord::kSize);
  if (folder.settings_check.state == State::kMissing)
    throw Failure(kExitFailed, *trouble + "; trelksetup init makes one");
  // The advice differs from that for a missing file because init refuses to replace a file that is
  // there unless it gets --force.
  if (folder.settings_check.state == State::kShort) {
    throw Failure(kExitFailed, *trouble + "; trelksetup init --force makes a new one");
  }
  if (!folder.settings_check.good()) throw Failure(kExitFailed, *trouble);
}

// Nothing when neither variable gives a place. The two host commands turn that into a Failure, and
// host_file_options into the defaults.
std::optional<fs::path> host_file() { return host_config_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

int show(const fs::path& dir, bool json) {
  need_folder(dir);
  const GameFolder folder(dir);
  const auto card = card_seat(folder, host_file_options(host_file()));
  std::cout << (json ? report_json(folder, card) : report_text(folder, card));
  // The report is printed either way, and the exit code tells a script whether both files were
  // good. A read-only file is named as trouble in the report but does not make the command fail.
  return folder.settings_check.good() && folder.table_check.good() ? kExitDone : kExitFailed;
}

int set(std::vector<std::string> items) {
  fs::path dir = ".";
  // Only the first item can be the folder, and the lack of an '=' is what marks it: "sound=none"
  // alone works on the current folder.
  if (!items.empty() && items.front().find('=') == std::string::npos) {
    dir = items.front();
    items.erase(items.begin());
  }
  if (items.empty()) throw Failure(kExitUsage, "set needs NAME=VALUE");
  need_folder(dir);
  GameFolder folder(dir);
  SettingsRecord record = folder.settings;
  // All items go into a copy before anything is saved, so one bad item leaves the file as it was.
  // A bad item is also reported ahead of trouble with the file, because need_settings comes after
  // the loop; until that has passed, the record may be all zeros and must not be saved.
  for (const std::string& item : items) {
    if (const auto error = apply_setting(record, item)) throw Failure(kExitUsage, *error);
  }
  need_settings(folder);
  folder.save_settings(record);
  return kExitDone;
}

int init(const fs::path& dir, bool force) {
  need_folder(dir);
  GameFolder folder(dir);
  // Both files are checked before either is replaced, so one that is there stops the whole
  // command. A short or unreadable file counts as there.
  for (const auto* check : {&folder.settings_check, &folder.table_check}) {
    if (check->state != FileCheck::State::kMissing && !force) {
      const char* file = check == &folder.settings_check ? ConfigUnit::kSettingsFile : ConfigUnit::kTableFile;
      throw Failure(kExitFailed, std::string(file) + " is there already; --force replaces it");
    }
  }
  folder.save_both(setup_defaults(), ScoreTable{});
  return kExitDone;
}

int table_clear(const fs::path& dir) {
  need_folder(dir);
  GameFolder folder(dir);
  // The old table is not checked, since none of its rows are kept; a missing or damaged one does
  // not stop the command.
  folder.save_table(ScoreTable{});
  return kExitDone;
}

int table_remove(std::size_t place, const fs::path& dir) {
  need_folder(dir);
  GameFolder folder(dir);
  // A table that was not read whole is all zeros here, and saving it would put empty rows over
  // whatever the file still holds.
  if (!folder.table_check.good()) {
    throw Failure(kExitFailed, *GameFolder::trouble(ConfigUnit::kTableFile, folder.table_check, ScoreTable::kSize));
  }
  ScoreTable table = folder.table;
  // The place counts from 1, and the check on N in add_commands has held it to 1 to 5.
  remove_row(table, place);
  folder.save_table(table);
  return kExitDone;
}

int host(const std::vector<std::string>& assignments) {
  // The parser does not require assignments, because `host show` comes without them, so an empty
  // list is caught here.
  if (assignments.empty()) throw Failure(kExitUsage, "host needs NAME=VALUE, or show");
  set_host_settings(host_file(), assignments);
  return kExitDone;
}

int host_show() {
  show_host_settings(host_file(), std::cout);
  return kExitDone;
}

int menu(const fs::path& dir) {
  // Input and output both have to be a terminal; a pipe on either side is refused before the
  // folder is read.
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    throw Failure(kExitUsage, "the menu needs a terminal; trelksetup --help lists the commands");
  }
  need_folder(dir);
  GameFolder folder(dir);
  // Without this the menu would open on zero settings that the folder never held.
  need_settings(folder);
  SetupMenu setup(folder);
  std::cout << setup.run() << '\n';
  return kExitDone;
}

// The parser writes into these through references, so the object has to stay in place until the
// command has run. An argument that is not given keeps the default set here. Several commands
// share `dir`, which works because one command runs at a time.
struct Arguments {
  std::string dir = ".";
  bool json = false;
  bool force = false;
  std::vector<std::string> items;
  std::size_t place = 0;
  std::vector<std::string> host_items;
};

// Pointers into the CLI::App, which owns the commands, so they are good only while it lives.
// Dereferenced, each tells whether its command was given. `table` and `menu` have none: the first
// always comes with a subcommand, and the second is what run does when nothing else matches.
struct Commands {
  CLI::App* show = nullptr;
  CLI::App* set = nullptr;
  CLI::App* init = nullptr;
  CLI::App* clear = nullptr;
  CLI::App* remove = nullptr;
  CLI::App* host = nullptr;
  CLI::App* host_show = nullptr;
};

Commands add_commands(CLI::App& app, Arguments& a) {
  Commands c;
  const std::string dir_help = "the game folder (default: the current one)";
  c.show = app.add_subcommand("show", "every setting and table row, and what is wrong with either file");
  c.show->add_option("DIR", a.dir, dir_help);
  c.show->add_flag("--json", a.json, "the same as JSON, for scripts");

  c.set = app.add_subcommand(
      "set",
      "change settings: sound=speaker|blaster|blaster-low|none, sb=PORT,IRQ (hex port 200-2F0, IRQ 2-7), "
      "paging=tseng|trident|none, grey=on|off, music=on|off, slow-palette=on|off, "
      "keys=LEFT,RIGHT,UP,DOWN,FIRE1,FIRE2 (key names, or none)");
  // One list takes both the folder and the settings, as the parser has no rule to tell them apart;
  // set splits them.
  c.set->add_option("[DIR] NAME=VALUE", a.items, "the folder, then the settings")->required();

  c.init = app.add_subcommand("init", "a TRELK.CFG as a setup program makes it and an empty TRELK.TOP");
  c.init->add_option("DIR", a.dir, dir_help);
  c.init->add_flag("--force", a.force, "replace files that are there");

  CLI::App* table = app.add_subcommand("table", "change the score table");
  // run has no branch for a bare `table` and would open the menu for it, so one of its subcommands
  // is required.
  table->require_subcommand(1);
  c.clear = table->add_subcommand("clear", "five empty rows");
  c.clear->add_option("DIR", a.dir, dir_help);
  c.remove = table->add_subcommand("remove", "take a row out; the rows below move up");
  // Passes exactly one character from '1' to '5', so "0", "6" and "05" are all refused before the
  // text becomes a number.
  c.remove->add_option("N", a.place, "the row, 1 to 5")
      ->required()
      ->check(
          Takes("a row from 1 to 5", [](const std::string& v) { return v.size() == 1 && v[0] >= '1' && v[0] <= '5'; }));
  c.remove->add_option("DIR", a.dir, dir_help);

  c.host = app.add_subcommand(
      "host",
      "the host's settings file, $XDG_CONFIG_HOME/trelk/gameover.conf (or ~/.config/trelk/...), which "
      "gameover reads before its command line: NAME=VALUE with the names of gameover's -- options "
      "(scaling=sharp, fullscreen=on, volume=80, svga=trident); NAME= takes a setting out");
  c.host->add_option("NAME=VALUE", a.host_items, "the settings to change");
  c.host_show = c.host->add_subcommand("show", "the file's settings and what each does");

  app.add_subcommand("menu", "the menu (the same as no command)")->add_option("DIR", a.dir, dir_help);
  return c;
}

// The command given, or the menu; what ends it throws Failure.
int run(const Commands& c, const Arguments& a) {
  if (*c.show) return show(a.dir, a.json);
  if (*c.set) return set(a.items);
  if (*c.init) return init(a.dir, a.force);
  if (*c.clear) return table_clear(a.dir);
  if (*c.remove) return table_remove(a.place, a.dir);
  // Must be tested before `host`: `host show` marks both commands as given, and host would refuse
  // it for its empty list.
  if (*c.host_show) return host_show();
  if (*c.host) return host(a.host_items);
  return menu(a.dir);
}

}  // namespace
}  // namespace trelk::setup

int main(int argc, char** argv) {
  CLI::App app{
      "The game's settings (TRELK.CFG) and score table (TRELK.TOP) in a game folder.\n"
      "Without a command, a menu in the terminal changes the settings of this folder."};
  app.name("trelksetup");
  trelk::SetCommandLineStyle(app, std::string{trelk::setup::kUsageText});
  // None is allowed as well as one; with none, run opens the menu on the default folder.
  app.require_subcommand(0, 1);
  trelk::setup::Arguments arguments;
  const trelk::setup::Commands commands = trelk::setup::add_commands(app, arguments);
  // The arguments are captured by reference because they are filled only when the command line is
  // parsed, after this lambda is made.
  return trelk::RunMain(app, argc, argv, [&] { return trelk::setup::run(commands, arguments); });
}
