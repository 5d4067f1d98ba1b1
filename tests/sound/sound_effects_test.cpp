/*
 * Steps an effects unit on an emulated machine and compares what comes out with a list of expected
 * tones or card samples. Rig holds the machine, the settings and the unit; its tick() is the only
 * clock, so expected values are counted in ticks. On the speaker an effect is read back from the
 * timer and the control port after each tick, while on a card device the sample callback records
 * each request with the tick it came in. Tones are stepped before sequences, so an effect that a
 * sequence starts is first heard one tick later.
 */
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace trelk {
namespace {

struct PlayedSample {
  int tick;
  std::uint8_t channel, volume;
  std::int8_t note;
  std::uint16_t segment;
  // Compares all fields, so one comparison checks both when a sample was started and with what
  // arguments.
  friend bool operator==(const PlayedSample&, const PlayedSample&) = default;
};

// The effects unit on a fresh machine, with the card's player replaced by a
// list of what it was asked to play.
struct Rig {
  explicit Rig(std::uint8_t device) {
    // The members are already built when this body runs, so the tests rely on the unit reading the
    // device at use and not in its constructor.
    settings.SoundDevice = device;
    machine.out8(SystemControlPort::kPort, 0);
  }

  // One timer tick: both steps, as the timer runs them.
  void tick() {
    // Counted before the steps run: a sample started during the first tick is recorded with tick
    // 1, and one started by a direct call before it with tick 0.
    ++ticks;
    effects.EffectToneTick();
    effects.EffectSequenceTick();
  }

  // What the speaker does after each of `n` ticks: 0 while switched off,
  // otherwise channel 2's divisor.
  std::vector<std::uint32_t> speaker_after_ticks(int n) {
    std::vector<std::uint32_t> heard;
    for (int i = 0; i < n; ++i) {
      tick();
      heard.push_back(speaker());
    }
    return heard;
  }

  std::uint32_t speaker() {
    const SpeakerState& s = machine.pit().speaker();
    // Both bits are needed for a sound, so either one off counts as silence whatever divisor is
    // left in the timer.
    if (!(s.gate && s.data)) return 0;
    // Mode 3 is the timer's square wave.
    EXPECT_EQ(s.mode, 3);
    return s.divisor;
  }

  // Members are built in this order, and the effects unit is given the machine and the settings,
  // so it has to stay last.
  Machine machine{{}};
  SettingsRecord settings;
  std::vector<PlayedSample> played;
  int ticks = 0;
  SoundEffects effects{machine, settings,
                       [this](std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint16_t segment) {
                         played.push_back({ticks, channel, volume, note, segment});
                       }};
};

// Divisors for tones in Hz; 0 stands for the speaker switched off.
std::vector<std::uint32_t> divisors(const std::vector<int>& hz) {
  // The cast to 16 bits matters for tones below zero: -50 becomes 65486 and gives the divisor 18.
  // An ordinary tone of 1200 Hz gives 994.
  std::vector<std::uint32_t> out;
  // The timer's input clock, a twelfth of the PC's 14.318 MHz crystal, as the speaker's sums take it.
  for (const int f : hz) out.push_back(f == 0 ? 0 : 1'193'181u / static_cast<std::uint16_t>(f));
  return out;
}

TEST(SoundEffects, SpeakerSoundsEachTonePerTickAndSwitchesTheLastOneOff) {
  // The first tick is still silent. Then come 13 tones from 280 down to 40 Hz for two ticks each,
  // and 20 Hz, which is held for a third tick before the speaker goes off.
  std::vector<int> effect6 = {0};
  for (int hz = 280; hz >= 40; hz -= 20) effect6.insert(effect6.end(), {hz, hz});
  effect6.insert(effect6.end(), {20, 20, 20, 0});
  struct Case {
    const char* what;
    std::uint8_t effect;
    std::int8_t note;
    std::vector<int> hz;  // after each tick
  };
  const Case cases[] = {
      {"effect 1", 1, 0, {1200, 2200, 1200, 0, 0}},
      {"effect 3 with note 2", 3, 2, {800, 700, 800, 0}},
      {"effect 9 with note -1", 9, -1, {200, 100, 200, 0}},
      {"effect 4", 4, 0, {250, 400, 550, 700, 850, 750, 650, 550, 450, 350, 250, 150, 50, -50, -150, -250, 0}},
      {"effect 6: tones of 18 Hz or less leave the last one", 6, 0, effect6},
      {"effect 13: 20 Hz is above the bound", 13, 0, {50, 20, 50, 0}},
  };
  for (const Case& c : cases) {
    Rig rig(0);
    rig.tick();  // the first tick of the program: the idle list switches off
    rig.effects.StartEffect(0, 64, c.note, c.effect);
    // The list's length sets the number of ticks, so its closing 0 also checks that the speaker is
    // switched off.
    EXPECT_EQ(rig.speaker_after_ticks(static_cast<int>(c.hz.size())), divisors(c.hz)) << c.what;
  }
}

TEST(SoundEffects, FirstTickOfTheProgramSwitchesTheSpeakerOff) {
  Rig rig(0);
  // Bit 7 is set beside the two speaker bits to show that the tick clears only those two and keeps
  // the rest of the port.
  rig.machine.out8(SystemControlPort::kPort, 0b1000'0011);
  rig.tick();
  EXPECT_EQ(rig.machine.in8(SystemControlPort::kPort), 0b1000'0000);
}

TEST(SoundEffects, EffectsThatDoNotExistChangeNothing) {
  // The numbers just outside 1 to 15, and the largest a byte holds.
  for (const std::uint8_t effect : {0, 16, 255}) {
    Rig rig(0);
    rig.tick();
    rig.effects.StartEffect(0, 64, 0, 1);
    rig.tick();
    // Effect 1 has played its 1200 Hz by now; its remaining 2200 and 1200 Hz must still follow.
    rig.effects.StartEffect(0, 64, 0, effect);
    EXPECT_EQ(rig.speaker_after_ticks(3), divisors({2200, 1200, 0})) << int{effect};
  }
}

TEST(SoundEffects, AnotherEffectReplacesThePlayingOne) {
  Rig rig(0);
  rig.effects.StartEffect(0, 64, 0, 11);
  rig.tick();
  // Effect 11 is one tick in. The new list starts from its first tone on the next tick, with
  // nothing of the old one in between.
  rig.effects.StartEffect(0, 64, 0, 14);
  EXPECT_EQ(rig.speaker_after_ticks(4), divisors({400, 300, 200, 0}));
}

TEST(SoundEffects, OtherDevicesStepTheListInSilence) {
  struct Case {
    std::uint8_t device;
    bool switched_off_at_end;
  };
  for (const Case c : {Case{1, true}, Case{5, true}, Case{4, false}}) {
    Rig rig(c.device);
    rig.tick();
    rig.effects.StartEffect(0, 64, 0, 1);
    // The speaker is switched on by hand, so that a write to the port during the three tones would
    // show.
    rig.machine.out8(SystemControlPort::kPort, SoundEffects::kSpeakerBits);
    const std::uint32_t divisor = rig.machine.pit().divisor(2);
    for (int i = 0; i < 3; ++i) {
      rig.tick();
      EXPECT_EQ(rig.machine.pit().divisor(2), divisor) << int{c.device};
      EXPECT_EQ(rig.machine.in8(SystemControlPort::kPort), SoundEffects::kSpeakerBits) << int{c.device};
    }
    // The fourth tick reaches the end of effect 1's list, where devices 1 and 5 clear the speaker
    // bits and device 4 leaves them.
    rig.tick();
    EXPECT_EQ(rig.machine.in8(SystemControlPort::kPort), c.switched_off_at_end ? 0 : SoundEffects::kSpeakerBits)
        << int{c.device};
  }
}

TEST(SoundEffects, CardPlaysTheEffectsSampleOrNothingWithoutOne) {
  for (const std::uint8_t device : {2, 3}) {
    Rig rig(device);
    rig.effects.EffectSampleTable[5] = 0x3000;
    rig.effects.StartEffect(1, 40, -3, 5);
    rig.effects.StartEffect(1, 40, -3, 6);    // no sample
    rig.effects.StartEffect(1, 40, -3, 200);  // beyond the table
    // Only effect 5 has a segment in the table. It is played inside StartEffect itself, hence tick
    // 0.
    EXPECT_EQ(rig.played, (std::vector<PlayedSample>{{0, 1, 40, -3, 0x3000}})) << int{device};
    rig.machine.out8(SystemControlPort::kPort, 0);
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.speaker(), 0u) << "the card's effects leave the speaker alone";
  }
}

TEST(SoundEffects, SequenceStartsEachStepAfterTheDelayOfTheOneBefore) {
  Rig rig(2);
  rig.effects.EffectSampleTable[1] = 0x1111;
  rig.effects.EffectSampleTable[2] = 0x2222;
  rig.effects.EffectSampleTable[3] = 0x3333;
  // The last number of a step is its delay, and the next step starts delay + 1 ticks later: tick
  // 1, then 1 + 2 + 1 = 4, then 4 + 0 + 1 = 5. The end follows at 5 + 1 + 1 = 7.
  const EffectStep steps[] = {{64, 1, 0, 2}, {32, 2, 5, 0}, {16, 3, -12, 1}};
  ASSERT_TRUE(rig.effects.SetEffectSequence(steps));
  for (int i = 0; i < 6; ++i) rig.tick();
  EXPECT_EQ(rig.played,
            (std::vector<PlayedSample>{{1, 3, 64, 0, 0x1111}, {4, 3, 32, 5, 0x2222}, {5, 3, 16, -12, 0x3333}}));
  EXPECT_FALSE(rig.effects.sequence_finished()) << "the last step's delay still runs";
  rig.tick();
  EXPECT_TRUE(rig.effects.sequence_finished());
}

TEST(SoundEffects, EmptySequenceFinishesOnItsFirstTick) {
  Rig rig(2);
  rig.effects.EffectSampleTable[1] = 0x1111;
  EXPECT_FALSE(rig.effects.sequence_finished()) << "at program start";
  rig.tick();
  EXPECT_TRUE(rig.effects.sequence_finished());
  ASSERT_TRUE(rig.effects.SetEffectSequence({}));
  // Setting a sequence, even an empty one, takes back the finished state until the next tick.
  EXPECT_FALSE(rig.effects.sequence_finished());
  rig.tick();
  EXPECT_TRUE(rig.effects.sequence_finished());
  EXPECT_TRUE(rig.played.empty());
}

TEST(SoundEffects, SequenceOnTheSpeaker) {
  Rig rig(0);
  // Volume 0 does not silence the speaker. The leading 0 below is the tick in which the step
  // starts.
  const EffectStep steps[] = {{0, 10, 0, 5}};
  ASSERT_TRUE(rig.effects.SetEffectSequence(steps));
  EXPECT_EQ(rig.speaker_after_ticks(5), divisors({0, 200, 400, 300, 0}));
}

TEST(SoundEffects, SequenceOfTheLongestLengthEnds) {
  Rig rig(2);
  rig.effects.EffectSampleTable[7] = 0x0700;
  // With delay 0 one step starts on each tick, so 300 ticks have to outlast the longest list.
  std::vector<EffectStep> steps(SoundEffects::kMaxSteps, EffectStep{10, 7, 0, 0});
  ASSERT_TRUE(rig.effects.SetEffectSequence(steps));
  for (std::size_t i = 0; i < 300; ++i) rig.tick();
  EXPECT_EQ(rig.played.size(), SoundEffects::kMaxSteps);
  EXPECT_TRUE(rig.effects.sequence_finished());

  steps.push_back(steps.back());
  EXPECT_FALSE(rig.effects.SetEffectSequence(steps));
  EXPECT_TRUE(rig.effects.sequence_finished()) << "a sequence refused leaves the state as it was";
}

}  // namespace
}  // namespace trelk
