// trelkbank: builds, lists, unpacks and checks banks, and packs or unpacks single streams.
// Exit codes: 0 done, 1 bad data (or a file that cannot be read or written), 2 usage.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank_commands.h"
#include "system/command_line.h"
#include "system/failure.h"

namespace trelk::bank {
namespace {

// Written by hand beside add_commands, so a command or option changed there has to be changed here
// too.
constexpr std::string_view kUsageText =
    "usage: trelkbank create BANK FILE... [--dict 1024|2048|4096] [--ascii|--binary]\n"
    "       trelkbank list BANK\n"
    "       trelkbank extract BANK [NAME...] [-C DIR]\n"
    "       trelkbank check BANK\n"
    "       trelkbank add|replace BANK NAME FILE [--dict 1024|2048|4096] [--ascii|--binary]\n"
    "       trelkbank remove BANK NAME\n"
    "       trelkbank rename BANK NAME NEW\n"
    "       trelkbank implode IN OUT [--dict 1024|2048|4096] [--ascii|--binary]\n"
    "       trelkbank explode IN OUT\n"
    "(trelkbank --help, or trelkbank COMMAND --help, says more)";

// One set of fields serves all the commands. add_commands binds options to them by reference, the
// parser fills those of the command given, and the rest keep their defaults.
struct Arguments {
  std::string bank;
  std::string name;                // add, replace, remove, rename: the member
  std::string new_name;            // rename
  std::vector<std::string> files;  // create: the files; extract: the names
  // implode and explode read this file; add and replace take it as the data of the member.
  std::string in;
  std::string out;
  std::string dir = ".";
  // Kept as text, as it was typed. The default has to be a key of the map in dictionary(), because
  // run converts it even for remove and rename, which have no --dict.
  std::string dictionary = "4096";
  bool ascii = false;
  bool binary = false;
};

Dictionary dictionary(const Arguments& a) {
  static const std::map<std::string, Dictionary> kDictionaries{{"1024", Dictionary::k1024},
                                                               {"2048", Dictionary::k2048},
                                                               {"4096", Dictionary::k4096}};
  // at() would throw on a size that is not in the map; the IsMember check on --dict admits just
  // these three, so the two lists have to change together.
  return kDictionaries.at(a.dictionary);
}

// The mode forced by --ascii or --binary; without either, create chooses per member.
std::optional<LiteralMode> literal_mode(const Arguments& a) {
  if (a.ascii) return LiteralMode::kAscii;
  if (a.binary) return LiteralMode::kBinary;
  return std::nullopt;
}

// Shared by the commands that pack: create, add, replace and implode.
void add_packing_options(CLI::App& command, Arguments& a) {
  command.add_option("--dict", a.dictionary, "the dictionary size (default 4096)")
      ->check(CLI::IsMember({"1024", "2048", "4096"}));
  auto* ascii = command.add_flag("--ascii", a.ascii, "codes the literals for text");
  // With both flags the parser refuses the command line, so literal_mode never has to choose
  // between them.
  command.add_flag("--binary", a.binary, "codes the literals as bytes")->excludes(ascii);
}

// The commands, each with its arguments; `run` is set to the one given.
void add_commands(CLI::App& app, Arguments& a) {
  CLI::App* create = app.add_subcommand("create", "packs FILEs into the bank BANK");
  // CLI11 fills positional arguments in the order they are added, so BANK has to come before FILE,
  // which takes all the rest.
  create->add_option("BANK", a.bank, "the bank to write")->required();
  create->add_option("FILE", a.files, "the files to pack, each a member under its own name")->required();
  add_packing_options(*create, a);

  for (const auto& [name, what] :
       {std::pair{"list", "lists the members of BANK"},
        std::pair{"check",
                  "unpacks every member of BANK, and says what the program will show of the members it loads"}}) {
    app.add_subcommand(name, what)->add_option("BANK", a.bank, "the bank to read")->required();
  }

  CLI::App* extract = app.add_subcommand("extract", "unpacks the members of BANK (all, or those NAMEd)");
  extract->add_option("BANK", a.bank, "the bank to read")->required();
  // Not required: without a NAME the list stays empty, which extract_bank takes as all members.
  extract->add_option("NAME", a.files, "the members to unpack");
  extract->add_option("-C", a.dir, "the folder to unpack into (default: the current one)")->type_name("DIR");

  // Adds what the four editing commands have in common and returns the command, so that a caller
  // can put its own positional argument after BANK and NAME.
  const auto edit = [&](const char* name, const char* what) {
    CLI::App* command = app.add_subcommand(name, what);
    command->add_option("BANK", a.bank, "the bank to change")->required();
    command->add_option("NAME", a.name, "the member")->required();
    return command;
  };
  for (const auto& [name, what] : {std::pair{"add", "packs FILE into BANK as a new member NAME"},
                                   std::pair{"replace", "packs FILE into BANK in the place of its member NAME"}}) {
    CLI::App* command = edit(name, what);
    command->add_option("FILE", a.in, "the file to pack")->required();
    add_packing_options(*command, a);
  }
  edit("remove", "takes the member NAME out of BANK");
  edit("rename", "renames the member NAME of BANK to NEW")->add_option("NEW", a.new_name, "the new name")->required();

  CLI::App* implode = app.add_subcommand("implode", "packs the file IN into the stream OUT");
  implode->add_option("IN", a.in, "the file to pack")->required();
  implode->add_option("OUT", a.out, "the stream to write")->required();
  add_packing_options(*implode, a);

  CLI::App* explode = app.add_subcommand("explode", "unpacks the stream IN into the file OUT");
  explode->add_option("IN", a.in, "the stream to unpack")->required();
  explode->add_option("OUT", a.out, "the file to write")->required();
}

// The command given; what ends it throws Failure.
int run(const std::string& command, const Arguments& a) {
  // Only list and check write to the console; the other commands report by exit code or Failure.
  const Console console{std::cout, std::cerr};
  if (command == "create") {
    // The braces turn the range of strings into a vector of paths.
    return create_bank(a.bank, {a.files.begin(), a.files.end()}, {dictionary(a), literal_mode(a)});
  }
  if (command == "list") return list_bank(a.bank, console);
  if (command == "check") return check_bank(a.bank, console);
  if (command == "extract") return extract_bank(a.bank, a.files, a.dir);
  static const std::map<std::string, BankEdit::Kind> kEdits{{"add", BankEdit::Kind::kAdd},
                                                            {"replace", BankEdit::Kind::kReplace},
                                                            {"remove", BankEdit::Kind::kRemove},
                                                            {"rename", BankEdit::Kind::kRename}};
  // The four edits differ only in their kind and in the fields they use, so one call serves them
  // all. For remove, the file and the new name are empty and edit_bank does not look at them.
  if (const auto edit = kEdits.find(command); edit != kEdits.end()) {
    // The values follow the order of BankEdit's fields: kind, name, file, new name. A string
    // converts to a path, so the compiler would accept the last two swapped.
    return edit_bank(a.bank, {edit->second, a.name, a.in, a.new_name}, {dictionary(a), literal_mode(a)});
  }
  if (command == "implode") {
    // A single stream is not tried both ways as a bank's member is: without a flag it is packed in
    // binary mode, even when it is text.
    const ImplodeOptions options{literal_mode(a).value_or(LiteralMode::kBinary), dictionary(a)};
    return implode_file(a.in, a.out, options);
  }
  // Only explode is left here. A new command needs its branch above, or it would run as explode.
  return explode_file(a.in, a.out);
}

}  // namespace
}  // namespace trelk::bank

int main(int argc, char** argv) {
  CLI::App app{"trelkbank: builds, lists, unpacks and checks banks, and packs or unpacks single streams.", "trelkbank"};
  trelk::SetCommandLineStyle(app, std::string{trelk::bank::kUsageText});
  // Exactly one command has to be given; the front() below relies on it.
  app.require_subcommand(1);
  // The options keep references into this object, so it has to live until RunMain returns.
  trelk::bank::Arguments arguments;
  trelk::bank::add_commands(app, arguments);
  // get_subcommands() holds the commands found on the command line, so the lambda may look only
  // after parsing. Its name picks the branch in run.
  return trelk::RunMain(app, argc, argv,
                        [&] { return trelk::bank::run(app.get_subcommands().front()->get_name(), arguments); });
}
