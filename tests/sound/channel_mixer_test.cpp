#include "sound/channel_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// s[i] = 16 i, so that with factor 63 sample i gives 0x80 + (1008 i >> 8).
const Bytes kRamp = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

// Step 1.5 over a loop from 2 to 6: the position restarts exactly at the
// loop start and the fraction goes on, so 6.0 -> 2.0 and 6.5 -> 2.5.
TEST(MixFirst, EightEightStepAndTheLoopRestartingAtItsStart) {
  MixVoice voice{
      .position = 0, .fraction = 0, .step = 0x0180, .end = 6, .loop_start = 2, .loop_length = 4, .factor = 63};
  Bytes block(11, 0xEE);
  MixFirst(kRamp, voice, block);
  // sample index:     0     1     3     4     2     3     5     2     4     5     2
  EXPECT_EQ(block, (Bytes{0x80, 0x83, 0x8B, 0x8F, 0x87, 0x8B, 0x93, 0x87, 0x8F, 0x93, 0x87}));
  EXPECT_EQ(voice.position, 3);
  EXPECT_EQ(voice.fraction, 0x80);
  EXPECT_EQ(voice.end, 6);
}

TEST(MixFirst, OneShotEndsInSilenceForTheRestOfTheBlockAndAfter) {
  MixVoice voice{
      .position = 5, .fraction = 0, .step = 0x0100, .end = 8, .loop_start = 0, .loop_length = 0, .factor = 63};
  Bytes block(6, 0xEE);
  MixFirst(kRamp, voice, block);
  EXPECT_EQ(block, (Bytes{0x93, 0x97, 0x9B, 0x80, 0x80, 0x80}));
  EXPECT_EQ(voice.end, 0);
  MixFirst(kRamp, voice, block);
  EXPECT_EQ(block, Bytes(6, 0x80));
}

// The high byte of the signed product: negative samples round down.
TEST(MixAdd, AddsTheSignedHighByteAndWrapsInEightBits) {
  const Bytes sample = {0x80, 0xF0, 0x10, 0x7F};  // -128, -16, 16, 127
  MixVoice voice{
      .position = 0, .fraction = 0, .step = 0x0100, .end = 4, .loop_start = 0, .loop_length = 0, .factor = 32};
  Bytes block = {0x80, 0x80, 0xFF, 0x80, 0x42};
  MixAdd(sample, voice, block);
  EXPECT_EQ(block, (Bytes{0x70, 0x7E, 0x01, 0x8F, 0x42}));
}

// The position is a 16-bit offset: a step past FFFFh goes on from the
// segment's start, below the end, and does not reach the loop.
TEST(MixFirst, ThePositionWrapsAtSixteenBits) {
  Bytes sample(0x10000, 0);
  sample[0xFFF8] = 0x10;
  sample[0x0008] = 0x20;
  sample[0x0100] = 0x30;
  MixVoice voice{.position = 0xFFF8,
                 .fraction = 0,
                 .step = 0x1000,
                 .end = 0xFFFF,
                 .loop_start = 0x100,
                 .loop_length = 0x10,
                 .factor = 63};
  Bytes block(2, 0xEE);
  MixFirst(sample, voice, block);
  EXPECT_EQ(block, (Bytes{0x83, 0x87}));
  EXPECT_EQ(voice.position, 0x0018);
}

// Whatever a voice holds, nothing past the span is read: an end past it is
// the span's end, and a loop that would leave it ends the sound.
TEST(MixFirst, NothingPastTheSpanIsRead) {
  const MixVoice cases[] = {
      {.position = 0, .fraction = 0, .step = 0x0100, .end = 2, .loop_start = 0xFFF0, .loop_length = 0x40, .factor = 63},
      {.position = 0, .fraction = 0, .step = 0x0100, .end = 0xFFFF, .loop_start = 0, .loop_length = 0, .factor = 63},
  };
  for (MixVoice voice : cases) {
    Bytes block(4, 0xEE);
    MixFirst(Bytes(kRamp.begin(), kRamp.begin() + 2), voice, block);
    EXPECT_EQ(block, (Bytes{0x80, 0x83, 0x80, 0x80})) << voice.end;
    EXPECT_EQ(voice.end, 0);
  }
}

}  // namespace
}  // namespace trelk
