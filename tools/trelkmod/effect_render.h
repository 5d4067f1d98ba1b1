#pragma once
// Plays one sound effect offline through the program's own effects unit on a
// machine of its own, and gives what a listener hears: on the PC speaker its
// tones, one per timer tick; on the sound card a sample of a module, played
// by the player through the DSP, DMA and the card's interrupt. The sound is
// the machine's mix, converted to a file's rate as a recording's audio is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelk::mod {

struct EffectRequest {
  std::uint8_t effect = 1;  // 1..15
  std::int8_t note = 0;     // -12..23; on the speaker the pitch offset of effects 3 and 9
  // The card path: a packed module and the number (1..31) of the sample
  // that stands in the effect's entry of the sample table.
  std::optional<std::vector<std::uint8_t>> module;
  std::uint8_t sample = 1;
};

struct EffectSound {
  std::vector<std::int16_t> samples;  // 16-bit mono
  std::uint32_t rate_hz = 0;
};

// Failure (kExitFailed) with the reason when the module cannot be loaded or
// the sample has no data.
EffectSound render_effect(const EffectRequest& request);

}  // namespace trelk::mod
