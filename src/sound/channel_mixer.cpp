#include "sound/channel_mixer.h"

#include <algorithm>

namespace trelk {

namespace {

constexpr std::uint8_t kSilence = 0x80;

// One routine for both: kAdd is a compile-time choice, so the loop carries no
// test of it.
template <bool kAdd>
void mix(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  const std::uint8_t* const data = sample.data();
  std::uint8_t* const out = block.data();
  const std::size_t count = block.size();
  const auto limit = static_cast<std::uint32_t>(sample.size());
  const std::uint32_t step_fraction = voice.step & 0xFFu;
  const std::uint32_t step_whole = voice.step >> 8;
  const int factor = static_cast<std::int8_t>(voice.factor);
  std::uint32_t position = voice.position;
  std::uint32_t fraction = voice.fraction;
  std::uint32_t end = std::min<std::uint32_t>(voice.end, limit);
  for (std::size_t i = 0; i < count; ++i) {
    if (position >= end) {
      position = voice.loop_start;
      end = std::min<std::uint32_t>(std::uint32_t{voice.loop_start} + voice.loop_length, limit);
      if (voice.loop_length == 0 || position >= end) {
        if (!kAdd) std::fill(out + i, out + count, kSilence);
        end = 0;
        break;
      }
    }
    const auto contribution = static_cast<std::uint8_t>((static_cast<std::int8_t>(data[position]) * factor) >> 8);
    if constexpr (kAdd) {
      out[i] = static_cast<std::uint8_t>(out[i] + contribution);
    } else {
      out[i] = static_cast<std::uint8_t>(contribution + kSilence);
    }
    fraction += step_fraction;
    position = (position + step_whole + (fraction >> 8)) & 0xFFFFu;
    fraction &= 0xFFu;
  }
  voice.position = static_cast<std::uint16_t>(position);
  voice.fraction = static_cast<std::uint8_t>(fraction);
  voice.end = static_cast<std::uint16_t>(end);
}

}  // namespace

std::uint32_t MixVoice::reach() const {
  return std::max<std::uint32_t>(end, std::uint32_t{loop_start} + loop_length);
}

void MixFirst(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  mix<false>(sample, voice, block);
}

void MixAdd(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  mix<true>(sample, voice, block);
}

}  // namespace trelk
