#pragma once
// The music state that the picture fades share with the module player: the
// player's mixer reads the master volume from the sound card's interrupt, the
// fades and the sound start write it, each with one byte write.
#include <cstdint>

namespace trelk {

struct SoundState {
  std::uint8_t MasterVolume = 0;  // 0..255, scales every channel's volume
};

}  // namespace trelk
