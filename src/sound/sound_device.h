#pragma once
// SoundDevice 2 and 3 are the sound card, at the high and the low rate; with
// any other value the card's units do nothing at all.
#include <cstdint>

namespace trelk {

constexpr bool UsesSoundCard(std::uint8_t sound_device) { return sound_device == 2 || sound_device == 3; }

}  // namespace trelk
