#pragma once
// What the player will not play as a tracker did, counted over the patterns
// that the song plays, and the summary that `trelkmod info` prints.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "formats/module_file.h"

namespace trelk::mod {

// Where in the patterns a warning was found: the first few places, and how
// many there are in all.
struct Places {
  static constexpr std::size_t kShown = 5;
  std::size_t count = 0;
  std::vector<std::string> first;  // "pattern 2 row 13 channel 1", channels from 1 as trackers show them

  void add(std::string place);
};

struct Warning {
  std::size_t count;
  std::string one;                       // follows a count of 1: "note off the three-octave table ..."
  std::string many;                      // follows any other count: "notes off the three-octave table ..."
  std::vector<std::string> places = {};  // the first few, for a warning about cells
};

std::vector<Warning> check_module(const trelk::modfile::Module& module);
void print_warnings(std::ostream& out, const std::vector<Warning>& warnings);
void print_info(std::ostream& out, const trelk::modfile::Module& module, trelk::modfile::Form form);

}  // namespace trelk::mod
