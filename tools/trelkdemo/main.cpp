// trelkdemo: makes a demo folder for the game-over program from code alone:
// the pictures, the sprite bank, the frame set and the music packed into
// trelk.-0 (and kept loose in art/ for looking at), with a TRELK.CFG and a
// TRELK.TOP.
//   trelkdemo DIR [--force]
#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo_files.h"
#include "glyph_art.h"
#include "music.h"
#include "pictures.h"
#include "system/command_line.h"
#include "system/failure.h"
#include "system/output_file.h"

namespace trelk::demo {
namespace {

namespace fs = std::filesystem;

// The game's own files: a folder that holds any of them is a game folder.
constexpr std::array<const char*, 3> kGameFiles = {"trelk.-0", "TRELK.CFG", "TRELK.TOP"};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The file of `name` in `folder` as the program finds it, whatever its letter
// case (the exact spelling first, then the first in order), or nothing.
std::optional<fs::path> existing(const fs::path& folder, const std::string& name) {
  std::optional<std::string> best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (upper(candidate) != upper(name)) continue;
    if (candidate == name) return folder / candidate;
    if (!best || candidate < *best) best = candidate;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

// The place to write `name`: over the file of that name there already, so
// that the folder never holds two that differ in case.
fs::path place_for(const fs::path& folder, const std::string& name) {
  return existing(folder, name).value_or(folder / name);
}

std::vector<std::string> game_files_in(const fs::path& dir) {
  std::vector<std::string> found;
  for (const char* name : kGameFiles) {
    if (const auto file = existing(dir, name)) found.push_back(file->filename().string());
  }
  return found;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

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

constexpr std::string_view kUsageText = "usage: trelkdemo DIR [--force] (trelkdemo --help says more)";

struct Arguments {
  std::string dir;
  bool force = false;
};

void add_options(CLI::App& app, Arguments& a) {
  app.add_option("DIR", a.dir, "the folder to make (made when it is not there)")->required();
  app.add_flag("--force", a.force, "replace the game's files in a folder that holds them");
}

// Writes the demo folder `dir`; what ends it throws Failure.
int make_demo(const fs::path& dir, bool force) {
  if (const auto found = game_files_in(dir); !found.empty() && !force) {
    throw Failure(kExitFailed,
                  dir.string() + " is a game folder already (" + listed(found) + "); --force replaces its files");
  }
  std::error_code ec;
  fs::create_directories(dir / "art", ec);
  if (ec) throw Failure(kExitFailed, "cannot create " + (dir / "art").string() + ": " + ec.message());
  const std::vector<DataFile> data = {
      {"GOVER.PCX", game_over_picture()}, {"STARS.PCX", stars_picture()}, {"TERMINAL.PCX", terminal_picture()},
      {"TOP5.BBK", sprite_bank()},        {"TRELK1.JFT", frame_set()},    {"HISCORE.4MD", hiscore_module()},
  };
  bool ok = true;
  for (const auto& file : data) ok = write_file(place_for(dir / "art", file.name), file.bytes) && ok;
  ok = write_file(place_for(dir, kGameFiles[0]), demo_bank(data)) && ok;
  ok = write_file(place_for(dir, kGameFiles[1]), demo_settings()) && ok;
  ok = write_file(place_for(dir, kGameFiles[2]), demo_table()) && ok;
  if (!ok) throw Failure(kExitFailed, "cannot write the files in " + dir.string());
  return kExitDone;
}

}  // namespace
}  // namespace trelk::demo

int main(int argc, char** argv) {
  CLI::App app{"trelkdemo: makes a demo folder for the game-over program from code alone.", "trelkdemo"};
  trelk::SetCommandLineStyle(app, std::string{trelk::demo::kUsageText});
  trelk::demo::Arguments arguments;
  trelk::demo::add_options(app, arguments);
  return trelk::RunMain(app, argc, argv, [&] { return trelk::demo::make_demo(arguments.dir, arguments.force); });
}
