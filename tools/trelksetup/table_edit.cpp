/*
 * Closes a removed row's gap from the top down, so each row moves before it is overwritten.
 */
#include "table_edit.h"

namespace trelk::setup {

void remove_row(ScoreTable& table, std::size_t place) {
  for (std::size_t r = place - 1; r + 1 < ScoreTable::kRows; ++r) table.rows[r] = table.rows[r + 1];
  table.rows[ScoreTable::kRows - 1] = ScoreEntry{};
}

}  // namespace trelk::setup
