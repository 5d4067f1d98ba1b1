// trelkdemo: makes a demo folder for the game-over program from code alone:
// the pictures, the sprite bank, the frame set and the music packed into
// trelk.-0 (and kept loose in art/ for looking at), with a TRELK.CFG and a
// TRELK.TOP.
//   trelkdemo DIR
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "demo_files.h"
#include "glyph_art.h"
#include "host/command_line.h"
#include "music.h"
#include "pictures.h"
#include "support/output_file.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDone = 0;
constexpr int kFailed = 1;

// Never through a link already in the folder; a link at the file's own name is refused.
bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  try {
    trelk::OutputFile out(path);
    out.write(bytes);
    out.commit();
    return true;
  } catch (const trelk::OutputFileError& error) {
    std::cerr << "trelkdemo: " << error.what() << '\n';
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"trelkdemo: makes a demo folder for the game-over program from code alone.", "trelkdemo"};
  trelk::SetCommandLineStyle(app, "usage: trelkdemo DIR (trelkdemo --help says more)");
  std::string dir_name;
  app.add_option("DIR", dir_name, "the folder to make (made when it is not there)")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return trelk::ExitAfter(app, error);
  }
  const fs::path dir = dir_name;
  std::error_code ec;
  fs::create_directories(dir / "art", ec);
  if (ec) {
    std::cerr << "trelkdemo: cannot create " << (dir / "art").string() << ": " << ec.message() << '\n';
    return kFailed;
  }
  const std::vector<trelkdemo::DataFile> data = {
      {"GOVER.PCX", trelkdemo::game_over_picture()}, {"STARS.PCX", trelkdemo::stars_picture()},
      {"TERMINAL.PCX", trelkdemo::terminal_picture()}, {"TOP5.BBK", trelkdemo::sprite_bank()},
      {"TRELK1.JFT", trelkdemo::frame_set()}, {"HISCORE.4MD", trelkdemo::hiscore_module()},
  };
  bool ok = true;
  for (const auto& file : data) ok = write_file(dir / "art" / file.name, file.bytes) && ok;
  ok = write_file(dir / "trelk.-0", trelkdemo::demo_bank(data)) && ok;
  ok = write_file(dir / "TRELK.CFG", trelkdemo::demo_settings()) && ok;
  ok = write_file(dir / "TRELK.TOP", trelkdemo::demo_table()) && ok;
  if (!ok) {
    std::cerr << "trelkdemo: cannot write the files in " << dir.string() << '\n';
    return kFailed;
  }
  return kDone;
}
