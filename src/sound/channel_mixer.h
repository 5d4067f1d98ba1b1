#pragma once
// The mixing routines: one channel resampled into one output block. The
// position is 8.8 fixed point (a 16-bit offset and an 8-bit fraction); each
// sample is scaled by the high byte of the signed product with the factor.
// Channel 0 writes each byte (0x80 is silence), channels 1 to 3 add to it.
//
// The caller checks the bounds once per block: `sample` should cover every
// byte the voice may read ([0, end) and its loop). An end past the span is
// taken as the span's end, and a loop that would leave it ends the sound, so
// nothing outside the span is read whatever the voice holds.
#include <cstdint>
#include <span>

namespace trelk {

struct MixVoice {
  std::uint16_t position = 0;
  std::uint8_t fraction = 0;
  std::uint16_t step = 0;  // 8.8: whole samples in the high byte
  std::uint16_t end = 0;   // 0: silent
  std::uint16_t loop_start = 0;
  std::uint16_t loop_length = 0;  // 0: the sound ends at `end`
  std::uint8_t factor = 0;        // 0..63, taken as signed 8-bit

  // The bytes from the sample's start that the voice may read.
  std::uint32_t reach() const;
};

// Both update position, fraction and end as the sound moves on.
void MixFirst(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block);
void MixAdd(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block);

}  // namespace trelk
