#pragma once
// The game-over music, composed and sampled here: a four-channel tune in A
// minor (drums, bass, lead, arpeggiated chords) of about 52 seconds before it
// loops, written in the packed 4-bit module form that the loader reads.
#include <cstdint>
#include <vector>

namespace trelk::demo {

std::vector<std::uint8_t> hiscore_module();

}  // namespace trelk::demo
