/*
 * Checks how card samples and the speaker tone become 16-bit output samples. Changes are recorded
 * with their times in step signals, and rendering walks the stretches between them, so each output
 * sample is the mean of the signal over its own span of ticks. Some tests feed a mixer directly;
 * others play a tone through the machine's ports and look at what the host receives.
 */
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/machine.h"
#include "support/device_programs.h"

namespace trelk {
namespace {

// A stretch of one value that a walk reports.
struct Stretch {
  std::int32_t value;
  // A stretch begins at from and ends where the next begins, at to.
  Ticks from, to;
  friend bool operator==(const Stretch&, const Stretch&) = default;
};

TEST(StepSignal, WalksTheStretchesOfEachIntervalInOrder) {
  StepSignal<std::int32_t> signal;
  // The walks move forward, each one starting where the last one ended.
  const auto walk = [&](Ticks from, Ticks to) {
    std::vector<Stretch> stretches;
    signal.walk(from, to, [&](std::int32_t v, Ticks a, Ticks b) { stretches.push_back({v, a, b}); });
    return stretches;
  };
  signal.set(10, 100);
  signal.set(15, -100);
  signal.set(20, 40);
  EXPECT_EQ(walk(0, 10), (std::vector<Stretch>{{0, 0, 10}})) << "before the first change";
  EXPECT_EQ(walk(10, 20), (std::vector<Stretch>{{100, 10, 15}, {-100, 15, 20}}));
  EXPECT_EQ(walk(20, 30), (std::vector<Stretch>{{40, 20, 30}}));
  // The walks have already reached 30, so the new value covers 30 to 40 in full and changes
  // nothing reported before.
  signal.set(5, 7);  // in the past: taken as now
  EXPECT_EQ(walk(30, 40), (std::vector<Stretch>{{7, 30, 40}}));
}

TEST(SoundMixer, NothingPlayingIsSilence) {
  SoundMixer mixer;
  std::vector<std::int16_t> out;
  mixer.card_sample(100, 0xFF);  // the card's output is still off
  mixer.render_to(kTicksPerSecond, out);
  // Silence is still rendered: a second yields its full number of samples, all 0.
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kTicksPerSecond / SoundMixer::kTicksPerSample));
  EXPECT_TRUE(std::ranges::all_of(out, [](std::int16_t s) { return s == 0; }));
}

TEST(SoundMixer, CardSamplesHoldUntilTheNextOne) {
  SoundMixer mixer;
  std::vector<std::int16_t> out;
  mixer.card_output(0, true);
  mixer.card_sample(0, 0xFF);
  mixer.card_sample(10 * SoundMixer::kTicksPerSample, 0x00);
  mixer.render_to(20 * SoundMixer::kTicksPerSample, out);
  ASSERT_EQ(out.size(), 20u);
  // One step of the 8-bit DAC is 1/256 of the 16-bit range: 128.
  EXPECT_EQ(out[0], 127 * 128);
  EXPECT_EQ(out[9], 127 * 128);
  // 80h is the middle of the DAC's range, so FFh is 127 steps above it and 00h is 128 below.
  EXPECT_EQ(out[10], -128 * 128);
  EXPECT_EQ(out[19], -128 * 128);
}

TEST(SoundMixer, SpeakerToneFromPitChannel2IsHeard) {
  Machine machine({});
  testing::ListeningHost host;
  machine.set_host(&host);
  // The division gives 1193, so the tone is within a fraction of a hertz of 1000.
  const std::uint16_t divisor = 1'193'181 / 1000;
  machine.out8(0x43, 0xB6);
  machine.out8(0x42, static_cast<std::uint8_t>(divisor));
  machine.out8(0x42, static_cast<std::uint8_t>(divisor >> 8));
  machine.out8(0x61, machine.in8(0x61) | 0b11);
  const Ticks start = machine.now();
  machine.idle_until(start + kTicksPerSecond);
  machine.out8(0x61, machine.in8(0x61) & ~0b11);
  // Time with the speaker off, so that the last sample lies well past the tone.
  machine.idle_until(machine.now() + ticks_from_ms(100));
  machine.present();

  int rises = 0;
  for (std::size_t i = 1; i < host.samples.size(); ++i) {
    // A sample across an edge has a value between the two levels, so crossing half the level is
    // counted, once for each cycle.
    if (host.samples[i - 1] < SoundMixer::kSpeakerLevel / 2 && host.samples[i] >= SoundMixer::kSpeakerLevel / 2) {
      ++rises;
    }
  }
  EXPECT_NEAR(rises, 1000, 2) << "a second of a 1000 Hz tone";
  EXPECT_EQ(host.samples.back(), 0) << "silent once port 61h lets go";
  EXPECT_EQ(*std::ranges::max_element(host.samples), SoundMixer::kSpeakerLevel);
}

TEST(SoundMixer, MixesOnlyForAHostThatTakesSound) {
  struct DeafHost : HostLink {
    void clock_jumped(Ticks) override {}
    // Only adds up what it is given, which must come to nothing.
    void play_samples(std::span<const std::int16_t> s) override { heard += s.size(); }
    std::size_t heard = 0;
  };
  Machine machine({});
  DeafHost deaf;
  machine.set_host(&deaf);
  machine.out8(0x43, 0xB6);
  // 04A9h is 1193, the 1000 Hz divisor again.
  machine.out8(0x42, 0xA9);
  machine.out8(0x42, 0x04);
  machine.out8(0x61, 0b11);
  machine.idle_until(machine.now() + ticks_from_ms(500));
  machine.present();
  EXPECT_EQ(deaf.heard, 0u);

  testing::ListeningHost host;
  machine.set_host(&host);
  const Ticks from = machine.now();
  machine.idle_until(from + ticks_from_ms(100));
  machine.present();
  // The start is rounded up and the end down, so the sample already under way when the host joined
  // and the one unfinished at the end are both left out.
  const auto expected = (machine.now() >> SoundMixer::kSampleShift) -
                        ((from + SoundMixer::kTicksPerSample - 1) >> SoundMixer::kSampleShift);
  EXPECT_EQ(static_cast<std::int64_t>(host.samples.size()), expected) << "from where nobody listened on";
  EXPECT_EQ(*std::ranges::max_element(host.samples), SoundMixer::kSpeakerLevel) << "the tone goes on";
  EXPECT_EQ(*std::ranges::min_element(host.samples), 0);
}

TEST(SoundMixer, SampleIsTheMeanOverItsTicks) {
  SoundMixer mixer;
  std::vector<std::int16_t> out;
  mixer.card_output(0, true);
  mixer.card_sample(0, 0x80 + 100);
  mixer.card_sample(SoundMixer::kTicksPerSample / 4, 0x80 - 100);
  mixer.render_to(SoundMixer::kTicksPerSample, out);
  ASSERT_EQ(out.size(), 1u);
  // A quarter of the sample at +100 and three quarters at -100 make a mean of -50 DAC steps,
  // scaled to 16 bits.
  EXPECT_EQ(out[0], (100 - 3 * 100) * SoundMixer::kCardScale / 4);
}

}  // namespace
}  // namespace trelk
