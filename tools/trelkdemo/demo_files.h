#pragma once
// The game's files around the art: a TRELK.CFG whose score enters the table,
// a TRELK.TOP of five named rows, and the bank that packs the data files.
#include <cstdint>
#include <string>
#include <vector>

namespace trelk::demo {

struct DataFile {
  std::string name;  // as the bank stores it, upper case
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> demo_settings();
std::vector<std::uint8_t> demo_table();
// Every file packed with the project's encoder, in order, as trelk.-0 holds them.
std::vector<std::uint8_t> demo_bank(const std::vector<DataFile>& files);

}  // namespace trelk::demo
