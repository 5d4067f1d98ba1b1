#pragma once
// A palette of the 256 DAC registers, red, green and blue each, 6-bit values,
// and the single steps of the fades: pure decisions, kept apart from the DAC.
#include <array>
#include <cstdint>

namespace trelk {

inline constexpr std::size_t kPaletteBytes = 768;
using Palette = std::array<std::uint8_t, kPaletteBytes>;

// Every byte that is not 0 goes down by 1; false when none did.
bool FadeOutStep(Palette& working);
// Every byte below its target goes up by 1; false when none did.
bool FadeInStep(Palette& working, const Palette& target);

// The music volume along a fade, 10 a step: down only while above 10 (so
// from 255 it stops at 5), up to 245 and then straight to 255.
std::uint8_t VolumeDownStep(std::uint8_t volume);
std::uint8_t VolumeUpStep(std::uint8_t volume);

}  // namespace trelk
