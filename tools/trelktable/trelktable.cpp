// trelktable: shows the score table a game folder holds.
//   trelktable show [DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/score_table.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDone = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

// A file that cannot be opened gives an empty vector, as the stream has nothing to read.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int show(const fs::path& dir) {
  const fs::path path = dir / "TRELK.TOP";
  std::error_code error;
  // The error_code overloads report a failed lookup as false instead of throwing; the second test
  // only picks the message, so a directory of this name is "not a plain file".
  if (!fs::is_regular_file(path, error)) {
    const bool there = fs::exists(path, error);
    std::cerr << "trelktable: " << path.string() << (there ? ": not a plain file\n" : ": no such file\n");
    return kBadData;
  }
  std::vector<std::uint8_t> bytes = read_file(path);
  // decode takes exactly kSize bytes: a shorter file is filled up with zeros, and a longer one
  // loses its tail.
  bytes.resize(trelk::ScoreTable::kSize, 0);
  const auto table = trelk::ScoreTable::decode(
      std::span<const std::uint8_t, trelk::ScoreTable::kSize>(bytes.data(), trelk::ScoreTable::kSize));
  int place = 1;
  for (const auto& row : table.rows) {
    if (trelk::RowPasses(row)) {
      // The level's two digits sit in the high and low four bits: 23h prints as 2.3.
      std::printf("%d. %-10s %07d %d.%d\n", place, row.name().c_str(), row.Score, row.LevelCode >> 4,
                  row.LevelCode & 0x0F);
    } else {
      // A damaged row keeps its place number and does not change the exit code.
      std::printf("%d. (damaged row)\n", place);
    }
    ++place;
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "show" && args.size() <= 2) return show(args.size() == 2 ? args[1] : ".");
  std::cerr << "usage: trelktable show [DIR]\n";
  return kUsage;
}
