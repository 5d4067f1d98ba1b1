#pragma once
// Changes `trelksetup table` makes to the five rows. An empty row is all
// zero: an empty name whose checksum 0 passes, score 0, level 0.0.
#include <cstddef>

#include "app/score_table.h"

namespace trelk::setup {

// Takes out the row at `place` (1 to 5); the rows below move up and an empty
// row comes in at the bottom.
void remove_row(ScoreTable& table, std::size_t place);

}  // namespace trelk::setup
