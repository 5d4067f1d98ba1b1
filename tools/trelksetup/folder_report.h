#pragma once
// What `trelksetup show` prints: every field of TRELK.CFG by name with its
// meaning, the table's five rows with their checksum state, and what is wrong
// with either file; as text for a person or as JSON for a script.
#include <string>

#include "game_folder.h"

namespace trelk::setup {

std::string report_text(const GameFolder& folder);
std::string report_json(const GameFolder& folder);

// "ok", "checksum wrong" (the program does not show the row) or "name too
// long" (a length byte above 10, which fails the row test too).
std::string row_state(const ScoreEntry& row);

}  // namespace trelk::setup
