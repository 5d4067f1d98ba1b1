// A packed module from the bank, played: the output's start, PlayModule and
// enough passes for two patterns, with a sound effect started on a channel on
// the way and the master volume fading.
#include <cstddef>
#include <cstdint>

#include "music_harness.h"

namespace {

// Two patterns at speed 2 (a row and one tick between rows), unless the song
// sets its own speed.
constexpr std::uint8_t kStartSpeed = 2;
constexpr int kPasses = kStartSpeed * 64 * 2;
constexpr std::uint16_t kEffectAt = 100;
// Blocks of 16 bytes instead of a fiftieth of a second: the rows and ticks
// are the song's, with a twentieth of the mixing.
constexpr std::uint16_t kBlockBytes = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelk::fuzzing::run_music(
      data, size, [](trelk::Machine& machine, trelk::fuzzing::Units& units, std::uint16_t header, std::uint32_t) {
        trelk::ModulePlayer& player = units.player;
        units.sound.MasterVolume = 255;
        player.SetOutputRate(units.settings.SoundDevice == 3 ? 8196 : 16393);
        player.BlockLength = kBlockBytes;
        player.RingLength = trelk::ModulePlayer::kRingBlocks * kBlockBytes;
        player.TakeRing(machine.run_time().get_mem(player.RingLength));
        player.MixPass();
        player.MixPass();
        player.PlayModule(header);
        player.SongSpeed = kStartSpeed;
        const std::uint16_t effect =
            player.Module == 0 ? 0 : machine.memory().read16({player.Module, trelk::ModuleHeader::kSampleData});
        for (int pass = 0; pass < kPasses; ++pass) {
          if (pass == kEffectAt) player.PlaySample(static_cast<std::uint8_t>(pass % 4), 64, 23, effect);
          if (pass > kPasses / 2) units.sound.MasterVolume = static_cast<std::uint8_t>(units.sound.MasterVolume - 1);
          player.MixPass();
        }
        player.ReleaseModule();
      });
  return 0;
}
