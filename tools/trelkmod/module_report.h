#pragma once
// What the player will not play as a tracker did, counted over the patterns
// that the song plays, and the summary that `trelkmod info` prints.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "sound/module_file.h"

namespace trelkmod {

struct Warning {
  std::size_t count;
  std::string what;  // follows the count: "notes off the three-octave table ..."
};

std::vector<Warning> CheckModule(const trelk::modfile::Module& module);
void PrintWarnings(std::ostream& out, const std::vector<Warning>& warnings);
void PrintInfo(std::ostream& out, const trelk::modfile::Module& module, trelk::modfile::Form form);

}  // namespace trelkmod
