// trelktable: shows the score table a game folder holds, or writes a sample
// TRELK.CFG and TRELK.TOP for trying the program out.
//   trelktable show [DIR]
//   trelktable sample DIR [SCORE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/score_argument.h"
#include "app/score_table.h"
#include "app/settings_record.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDone = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool write_file(const fs::path& path, const auto& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int show(const fs::path& dir) {
  const fs::path path = dir / "TRELK.TOP";
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    const bool there = fs::exists(path, error);
    std::cerr << "trelktable: " << path.string() << (there ? ": not a plain file\n" : ": no such file\n");
    return kBadData;
  }
  std::vector<std::uint8_t> bytes = read_file(path);
  bytes.resize(trelk::ScoreTable::kSize, 0);
  const auto table = trelk::ScoreTable::decode(
      std::span<const std::uint8_t, trelk::ScoreTable::kSize>(bytes.data(), trelk::ScoreTable::kSize));
  int place = 1;
  for (const auto& row : table.rows) {
    if (trelk::RowPasses(row)) {
      std::printf("%d. %-10s %07d %d.%d\n", place, row.name().c_str(), row.Score, row.LevelCode >> 4,
                  row.LevelCode & 0x0F);
    } else {
      std::printf("%d. (damaged row)\n", place);
    }
    ++place;
  }
  return kDone;
}

trelk::ScoreEntry entry(const std::string& name, std::int32_t score, std::uint8_t level_code) {
  trelk::ScoreEntry e;
  e.Name[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), e.Name.begin() + 1);
  e.Score = score;
  e.LevelCode = level_code;
  e.NameSum = trelk::NameChecksum(name);
  return e;
}

int sample(const fs::path& dir, std::int32_t score) {
  trelk::SettingsRecord settings;
  settings.SoundDevice = 2;
  settings.SbPort = 0x220;
  settings.SbIrq = 7;
  settings.LevelMajor = 3;
  settings.LevelMinor = 2;
  settings.Score = score;
  settings.ControlKeys = {0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38};  // arrows, Ctrl, Alt
  trelk::ScoreTable table;
  table.rows = {entry("nova", 90000, 0x45), entry("rex", 72500, 0x43), entry("juno", 51000, 0x34),
                entry("kit", 30250, 0x25), entry("moss", 12000, 0x13)};
  fs::create_directories(dir);
  if (!write_file(dir / "TRELK.CFG", settings.encode()) || !write_file(dir / "TRELK.TOP", table.encode())) {
    std::cerr << "trelktable: cannot write into " << dir.string() << '\n';
    return kBadData;
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "show" && args.size() <= 2) return show(args.size() == 2 ? args[1] : ".");
  if (!args.empty() && args[0] == "sample" && (args.size() == 2 || args.size() == 3)) {
    return sample(args[1], args.size() == 3 ? trelk::ScoreFromArgument(args[2]) : 64000);
  }
  std::cerr << "usage: trelktable show [DIR] | trelktable sample DIR [SCORE]\n";
  return kUsage;
}
