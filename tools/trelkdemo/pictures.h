#pragma once
// The three full-screen pictures of the demo, drawn from code: the game-over
// picture, the star picture behind the zoom and the name entry, and the
// terminal the table is shown on.
#include <cstdint>
#include <vector>

namespace trelk::demo {

std::vector<std::uint8_t> game_over_picture();  // gover.pcx
std::vector<std::uint8_t> stars_picture();      // stars.pcx
std::vector<std::uint8_t> terminal_picture();   // terminal.pcx

}  // namespace trelk::demo
