/*
 * Moves a palette or the music volume by one step per call; the palette steps return false once
 * nothing is left to move.
 */
#include "gfx/palette.h"

namespace trelk {

namespace {
constexpr std::uint8_t kVolumeStep = 10;
constexpr std::uint8_t kFullVolume = 255;
constexpr std::uint8_t kLastStepUp = kFullVolume - kVolumeStep;
}  // namespace

bool FadeOutStep(Palette& working) {
  bool changed = false;
  for (std::uint8_t& value : working) {
    if (value != 0) {
      --value;
      changed = true;
    }
  }
  return changed;
}

bool FadeInStep(Palette& working, const Palette& target) {
  bool changed = false;
  for (std::size_t i = 0; i < working.size(); ++i) {
    // A byte above its target stays there, so false does not mean that the two palettes are equal.
    if (working[i] < target[i]) {
      ++working[i];
      changed = true;
    }
  }
  return changed;
}

std::uint8_t VolumeDownStep(std::uint8_t volume) {
  return volume > kVolumeStep ? static_cast<std::uint8_t>(volume - kVolumeStep) : volume;
}

std::uint8_t VolumeUpStep(std::uint8_t volume) {
  // 244 gives 254 and 245 gives 255, so the sum never wraps in 8 bits.
  return volume < kLastStepUp ? static_cast<std::uint8_t>(volume + kVolumeStep) : kFullVolume;
}

}  // namespace trelk
