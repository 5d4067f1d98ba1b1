#include "sound/channel_mixer.h"

#include <algorithm>

namespace trelk {

namespace {

constexpr std::uint8_t kSilence = 0x80;

// Puts `n` samples from the 16.8 position `at` into `out`, `at` moving on by
// `step` each. The caller made sure that every position read is below the end.
template <bool kAdd>
std::uint32_t mix_run(const std::uint8_t* data, std::uint8_t* out, std::size_t n, std::uint32_t at, std::uint32_t step,
                      int factor) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto contribution = static_cast<std::uint8_t>((static_cast<std::int8_t>(data[at >> 8]) * factor) >> 8);
    if constexpr (kAdd) {
      out[i] = static_cast<std::uint8_t>(out[i] + contribution);
    } else {
      out[i] = static_cast<std::uint8_t>(contribution + kSilence);
    }
    at += step;
  }
  return at;
}

// One routine for both: kAdd is a compile-time choice, so the loop carries no
// test of it. The block goes in runs, each up to the byte whose position
// reaches the end: one test of the end a run, none a byte. The position is
// 16.8 fixed point in one word, so the fraction's carry is the add itself.
template <bool kAdd>
void mix(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  constexpr std::uint32_t kPositionMask = 0xFF'FFFF;  // a 16-bit offset and its fraction
  const std::uint8_t* const data = sample.data();
  std::uint8_t* const out = block.data();
  const std::size_t count = block.size();
  const auto limit = static_cast<std::uint32_t>(sample.size());
  const std::uint32_t step = voice.step;
  const int factor = static_cast<std::int8_t>(voice.factor);
  std::uint32_t at = std::uint32_t{voice.position} << 8 | voice.fraction;
  std::uint32_t end = std::min<std::uint32_t>(voice.end, limit);
  for (std::size_t i = 0; i < count;) {
    if (at >> 8 >= end) {
      at = std::uint32_t{voice.loop_start} << 8 | (at & 0xFF);
      end = std::min<std::uint32_t>(std::uint32_t{voice.loop_start} + voice.loop_length, limit);
      if (voice.loop_length == 0 || at >> 8 >= end) {
        if (!kAdd) std::fill(out + i, out + count, kSilence);
        end = 0;
        break;
      }
    }
    const std::uint32_t ahead = (end << 8) - at;  // in 1/256ths, above 0
    const std::size_t left = count - i;
    const std::size_t n = step == 0 ? left : std::min<std::size_t>(left, (ahead + step - 1) / step);
    at = mix_run<kAdd>(data, out + i, n, at, step, factor) & kPositionMask;
    i += n;
  }
  voice.position = static_cast<std::uint16_t>(at >> 8);
  voice.fraction = static_cast<std::uint8_t>(at);
  voice.end = static_cast<std::uint16_t>(end);
}

}  // namespace

std::uint32_t MixVoice::reach() const { return std::max<std::uint32_t>(end, std::uint32_t{loop_start} + loop_length); }

void MixFirst(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  mix<false>(sample, voice, block);
}

void MixAdd(std::span<const std::uint8_t> sample, MixVoice& voice, std::span<std::uint8_t> block) {
  mix<true>(sample, voice, block);
}

}  // namespace trelk
