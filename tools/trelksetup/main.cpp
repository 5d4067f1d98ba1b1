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
#include <vector>

#include "app/config_unit.h"
#include "folder_report.h"
#include "game_folder.h"
#include "host/host_config_file.h"
#include "host_settings.h"
#include "named_settings.h"
#include "setup_menu.h"
#include "system/command_line.h"
#include "table_edit.h"

namespace {

namespace fs = std::filesystem;
using trelk::setup::GameFolder;

constexpr int kDone = 0;
constexpr int kFileTrouble = 1;
constexpr int kUsage = 2;

int fail(const std::string& message, int code) {
  std::cerr << "trelksetup: " << message << '\n';
  return code;
}

std::optional<std::string> folder_problem(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return dir.string() + ": no such folder";
  return std::nullopt;
}

// The record to change: only a TRELK.CFG that gave all its bytes.
std::optional<std::string> settings_problem(const GameFolder& folder) {
  using State = trelk::setup::FileCheck::State;
  const auto trouble = GameFolder::trouble(trelk::ConfigUnit::kSettingsFile, folder.settings_check,
                                           trelk::SettingsRecord::kSize);
  if (folder.settings_check.state == State::kMissing) return *trouble + "; trelksetup init makes one";
  if (folder.settings_check.state == State::kShort) return *trouble + "; trelksetup init --force makes a new one";
  if (!folder.settings_check.good()) return trouble;
  return std::nullopt;
}

int show(const fs::path& dir, bool json) {
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  const GameFolder folder(dir);
  const auto host_file = trelk::host_config_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const auto card = trelk::setup::card_seat(folder, trelk::setup::host_file_options(host_file));
  std::cout << (json ? trelk::setup::report_json(folder, card) : trelk::setup::report_text(folder, card));
  return folder.settings_check.good() && folder.table_check.good() ? kDone : kFileTrouble;
}

int set(std::vector<std::string> items) {
  fs::path dir = ".";
  if (!items.empty() && items.front().find('=') == std::string::npos) {
    dir = items.front();
    items.erase(items.begin());
  }
  if (items.empty()) return fail("set needs NAME=VALUE", kUsage);
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  GameFolder folder(dir);
  trelk::SettingsRecord record = folder.settings;
  for (const std::string& item : items) {
    if (const auto error = trelk::setup::apply_setting(record, item)) return fail(*error, kUsage);
  }
  if (const auto problem = settings_problem(folder)) return fail(*problem, kFileTrouble);
  if (const auto error = folder.save_settings(record)) return fail(*error, kFileTrouble);
  return kDone;
}

int init(const fs::path& dir, bool force) {
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  GameFolder folder(dir);
  using State = trelk::setup::FileCheck::State;
  for (const auto* check : {&folder.settings_check, &folder.table_check}) {
    if (check->state != State::kMissing && !force) {
      return fail(std::string(check == &folder.settings_check ? trelk::ConfigUnit::kSettingsFile
                                                              : trelk::ConfigUnit::kTableFile) +
                      " is there already; --force replaces it",
                  kFileTrouble);
    }
  }
  if (const auto error = folder.save_both(trelk::setup::setup_defaults(), trelk::ScoreTable{})) {
    return fail(*error, kFileTrouble);
  }
  return kDone;
}

int table_clear(const fs::path& dir) {
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  GameFolder folder(dir);
  if (const auto error = folder.save_table(trelk::ScoreTable{})) return fail(*error, kFileTrouble);
  return kDone;
}

int table_remove(std::size_t place, const fs::path& dir) {
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  GameFolder folder(dir);
  if (!folder.table_check.good()) {
    return fail(*GameFolder::trouble(trelk::ConfigUnit::kTableFile, folder.table_check, trelk::ScoreTable::kSize),
                kFileTrouble);
  }
  trelk::ScoreTable table = folder.table;
  trelk::setup::remove_row(table, place);
  if (const auto error = folder.save_table(table)) return fail(*error, kFileTrouble);
  return kDone;
}

int host(const std::vector<std::string>& assignments) {
  const auto path = trelk::host_config_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const trelk::setup::HostCommandResult result =
      assignments.empty() ? trelk::setup::show_host_settings(path) : trelk::setup::set_host_settings(path, assignments);
  std::cout << result.output;
  if (!result.message.empty()) return fail(result.message, result.exit_code);
  return result.exit_code;
}

int menu(const fs::path& dir) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return fail("the menu needs a terminal; trelksetup --help lists the commands", kUsage);
  }
  if (const auto problem = folder_problem(dir)) return fail(*problem, kFileTrouble);
  GameFolder folder(dir);
  if (const auto problem = settings_problem(folder)) return fail(*problem, kFileTrouble);
  trelk::setup::SetupMenu setup(folder);
  std::cout << setup.run() << '\n';
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The game's settings (TRELK.CFG) and score table (TRELK.TOP) in a game folder.\n"
               "Without a command, a menu in the terminal changes the settings of this folder."};
  app.name("trelksetup");
  trelk::SetCommandLineStyle(app, "(trelksetup --help, or trelksetup COMMAND --help, says more)");
  app.require_subcommand(0, 1);
  std::string dir = ".";
  const std::string dir_help = "the game folder (default: the current one)";

  bool json = false;
  CLI::App* show_cmd = app.add_subcommand("show", "every setting and table row, and what is wrong with either file");
  show_cmd->add_option("DIR", dir, dir_help);
  show_cmd->add_flag("--json", json, "the same as JSON, for scripts");

  std::vector<std::string> items;
  CLI::App* set_cmd = app.add_subcommand(
      "set", "change settings: sound=speaker|blaster|blaster-low|none, sb=PORT,IRQ (hex port 200-2F0, IRQ 2-7), "
             "paging=tseng|trident|none, grey=on|off, music=on|off, slow-palette=on|off, "
             "keys=LEFT,RIGHT,UP,DOWN,FIRE1,FIRE2 (key names, or none)");
  set_cmd->add_option("[DIR] NAME=VALUE", items, "the folder, then the settings")->required();

  bool force = false;
  CLI::App* init_cmd = app.add_subcommand("init", "a TRELK.CFG as a setup program makes it and an empty TRELK.TOP");
  init_cmd->add_option("DIR", dir, dir_help);
  init_cmd->add_flag("--force", force, "replace files that are there");

  CLI::App* table_cmd = app.add_subcommand("table", "change the score table");
  table_cmd->require_subcommand(1);
  CLI::App* clear_cmd = table_cmd->add_subcommand("clear", "five empty rows");
  clear_cmd->add_option("DIR", dir, dir_help);
  std::size_t place = 0;
  CLI::App* remove_cmd = table_cmd->add_subcommand("remove", "take a row out; the rows below move up");
  remove_cmd->add_option("N", place, "the row, 1 to 5")->required()->check(trelk::Takes("a row from 1 to 5", [](const std::string& v) {
    return v.size() == 1 && v[0] >= '1' && v[0] <= '5';
  }));
  remove_cmd->add_option("DIR", dir, dir_help);

  std::vector<std::string> host_items;
  CLI::App* host_cmd = app.add_subcommand(
      "host", "the host's settings file, $XDG_CONFIG_HOME/trelk/gameover.conf (or ~/.config/trelk/...), which "
              "gameover reads before its command line: NAME=VALUE with the names of gameover's -- options "
              "(scaling=sharp, fullscreen=on, volume=80, svga=trident); NAME= takes a setting out");
  host_cmd->add_option("NAME=VALUE", host_items, "the settings to change");
  CLI::App* host_show_cmd = host_cmd->add_subcommand("show", "the file's settings and what each does");

  CLI::App* menu_cmd = app.add_subcommand("menu", "the menu (the same as no command)");
  menu_cmd->add_option("DIR", dir, dir_help);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return trelk::ExitAfter(app, e);
  }
  try {
    if (*show_cmd) return show(dir, json);
    if (*set_cmd) return set(items);
    if (*init_cmd) return init(dir, force);
    if (*clear_cmd) return table_clear(dir);
    if (*remove_cmd) return table_remove(place, dir);
    if (*host_show_cmd) return host({});
    if (*host_cmd) return host_items.empty() ? fail("host needs NAME=VALUE, or show", kUsage) : host(host_items);
    return menu(dir);
  } catch (const std::exception& e) {
    return fail(e.what(), kFileTrouble);
  }
}
