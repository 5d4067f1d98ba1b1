// trelkart: the program's pictures, sprite banks and frame sets to and from PNG.
//   trelkart pcx IN.png OUT.pcx [--palette FILE] [--crop]
//   trelkart png IN.pcx OUT.png
//   trelkart bbk|jft IN DIR [--palette FILE]          (the file to a folder)
//   trelkart bbk|jft DIR OUT [--palette FILE]         (a folder back)
//   trelkart bbk|jft SHEET.png OUT --cell WxH [--palette FILE]
// Exit codes: 0 done (warnings on standard error), 1 bad input or a failure, 2 usage.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "art_files.h"
#include "picture_commands.h"
#include "record_commands.h"
#include "system/command_line.h"
#include "system/failure.h"

namespace trelk::art {
namespace {

namespace fs = std::filesystem;

// Written by hand apart from add_commands, so a changed option or command has to be changed in
// both.
constexpr std::string_view kUsageText =
    "usage: trelkart pcx IN.png OUT.pcx [--palette FILE] [--crop]\n"
    "       trelkart png IN.pcx OUT.png\n"
    "       trelkart bbk|jft FILE DIR [--palette FILE]\n"
    "       trelkart bbk|jft DIR FILE [--palette FILE]\n"
    "       trelkart bbk|jft SHEET.png FILE --cell WxH [--palette FILE]\n"
    "(trelkart --help, or trelkart COMMAND --help, says more)";

// One set of values shared by all the commands, which add_commands binds to their options by
// reference. An empty `palette` or `cell` means that the option was not given.
struct Arguments {
  std::string in;
  std::string out;
  std::string palette;
  std::string cell;
  bool crop = false;
};

// Turns the empty string of an option not given into no path, which the commands take as "no
// palette".
std::optional<fs::path> palette_path(const Arguments& a) {
  if (a.palette.empty()) return std::nullopt;
  return fs::path(a.palette);
}

// So that the next option is never taken for the palette's file.
void add_palette(CLI::App& command, Arguments& a, const std::string& what) {
  command.add_option("--palette", a.palette, what)
      ->type_name("FILE")
      ->check(CLI::Validator(
          [](std::string& v) {
            // A CLI11 validator answers with an empty string to accept and with a message to
            // refuse. "--palette --crop" is thus refused, and a file named -a.pcx is given as
            // ./-a.pcx.
            return v.starts_with("-") ? "takes a file, not " + v + " (./" + v + " for a file of that name)"
                                      : std::string{};
          },
          ""));
}

// parse_size accepts 0 for the sake of entries without pixels, but a cell of no width or height
// could not divide a sheet, so both sides must be above 0 here.
bool whole_cell(const std::string& text) {
  const auto size = parse_size(text);
  return size && size->width > 0 && size->height > 0;
}

// The options keep references to the fields of `a`, so it must outlive the parsing. IN and OUT of
// each command write to the same two fields, which works because one command is taken in a run.
void add_commands(CLI::App& app, Arguments& a) {
  CLI::App* pcx = app.add_subcommand("pcx", "a PNG picture to the PCX file the program shows");
  pcx->add_option("IN", a.in, "the PNG: indexed, or of at most 256 colours")->required();
  pcx->add_option("OUT", a.out, "the PCX file to write")->required();
  add_palette(*pcx, a, "take the palette of this PCX or indexed PNG, every colour found in it");
  pcx->add_flag("--crop", a.crop, "keep the top-left 320x200 of a larger picture");

  CLI::App* png = app.add_subcommand("png", "a PCX file as the program shows it, to an indexed PNG");
  png->add_option("IN", a.in, "the PCX file")->required();
  png->add_option("OUT", a.out, "the PNG to write")->required();

  // Both record commands take the same arguments and differ in name and wording alone. The names
  // must match those that convert compares.
  for (const auto& [name, what] : {std::pair{"bbk", "a sprite bank"}, std::pair{"jft", "a frame set"}}) {
    CLI::App* records = app.add_subcommand(name, std::string(what) +
                                                     " to a folder of PNGs (IN a file), or back (IN a folder or, "
                                                     "with --cell, a sheet)");
    records->add_option("IN", a.in, "the file, the folder or the sheet")->required();
    records->add_option("OUT", a.out, "the folder or the file to write")->required();
    add_palette(*records, a,
                "to a folder: the PNGs' palette (default: colour n grey n); back: the palette that the colours "
                "of PNGs without one are found in");
    records->add_option("--cell", a.cell, "IN is one sheet of equal cells, each an entry, in reading order")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& v) { return whole_cell(v) ? std::string{} : "takes WxH, as in 16x16, not " + v; }, ""));
  }
}

// The command given; what ends it throws Failure (or libpng's refusal).
void convert(const std::string& command, const Arguments& a) {
  // The names are those given to add_subcommand; a command added there needs its own branch here,
  // or it would be handled as "jft" below.
  if (command == "pcx") return png_to_pcx(a.in, a.out, {palette_path(a), a.crop}, std::cerr);
  if (command == "png") return pcx_to_png(a.in, a.out, std::cerr);
  const RecordKind& kind = command == "bbk" ? sprite_bank_kind() : frame_set_kind();
  const RecordOptions options{palette_path(a)};
  // Looked at before the kind of IN, so with --cell it is read as a sheet in any case. parse_size
  // cannot come back empty here: whole_cell has accepted the same text during parsing.
  if (!a.cell.empty()) return sheet_to_records(kind, a.in, *parse_size(a.cell), a.out, options, std::cerr);
  // What IN is decides the direction: a folder is built into a file, and anything else is read as
  // a file and unpacked into a folder.
  if (fs::is_directory(a.in)) return folder_to_records(kind, a.in, a.out, options, std::cerr);
  records_to_folder(kind, a.in, a.out, options, std::cerr);
}

// Warnings do not change the exit code: it is kExitDone whenever convert returns, and a failure
// leaves as an exception.
int run(const std::string& command, const Arguments& a) {
  convert(command, a);
  return kExitDone;
}

}  // namespace
}  // namespace trelk::art

int main(int argc, char** argv) {
  CLI::App app{"trelkart: the pictures, sprite banks and frame sets of the game-over program to and from PNG.",
               "trelkart"};
  trelk::SetCommandLineStyle(app, std::string{trelk::art::kUsageText});
  // Exactly one command must be given, which is what lets the call below take the front of the
  // parsed commands without testing for none.
  app.require_subcommand(1);
  // Declared outside the callback and before add_commands, since the options hold references into
  // it until the run is over.
  trelk::art::Arguments arguments;
  trelk::art::add_commands(app, arguments);
  // The callback looks up the command's name and the arguments when it is called, not here, so
  // they are those filled in by the parsing.
  return trelk::RunMain(app, argc, argv,
                        [&] { return trelk::art::run(app.get_subcommands().front()->get_name(), arguments); });
}
