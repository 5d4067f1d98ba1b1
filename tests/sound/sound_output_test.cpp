/*
 * Starts and stops the sound output on an emulated Sound Blaster and checks what it leaves in the
 * player, the DMA controller, the interrupt mask, the vectors and the heap. CardSetup says which
 * card is fitted and, separately, what the settings claim, so the two can disagree. OutputRig
 * builds the machine first, then the units, and runs both init calls; each test then calls
 * SoundStart itself. What is heard comes from a listening host that collects the card's bytes
 * while the machine idles.
 */
#include "sound/sound_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/unit_stack.h"
#include "platform/machine.h"
#include "platform/pic.h"
#include "platform/program_exit.h"
#include "support/device_programs.h"

namespace trelk {
namespace {

constexpr std::uint8_t kBootMask = 0b1011'1000;

struct CardSetup {
  std::uint8_t device = 2;
  std::uint16_t settings_port = 0x220;
  std::uint8_t settings_irq = 7;
  // The card that is really in the machine; nullopt means none. The settings above do not follow
  // it.
  std::optional<MachineConfig::SoundCardSetting> card = MachineConfig::SoundCardSetting{};
  std::uint32_t heap_kb = 512;
};

MachineConfig config_of(const CardSetup& setup, std::string& errors) {
  MachineConfig config;
  config.sound_card = setup.card;
  config.heap_kb = setup.heap_kb;
  // Holds a reference to the caller's string, which must outlive the machine made from this
  // configuration.
  config.standard_error = [&errors](std::string_view text) { errors += text; };
  return config;
}

// The machine of the output rig, with a listener, made before its units.
struct CardMachine {
  explicit CardMachine(const CardSetup& setup) : machine(config_of(setup, errors)) {}

  // Declared before the machine, whose error callback writes into it.
  std::string errors;
  Machine machine;
  testing::ListeningHost host;
  SettingsRecord settings;
};

// The output unit with the player it feeds, started up as the program starts it.
struct OutputRig : CardMachine, UnitStack {
  // CardMachine is the first base because UnitStack is handed its machine and settings, which must
  // exist by then.
  explicit OutputRig(CardSetup setup = {}) : CardMachine(setup), UnitStack(machine, settings) {
    settings.SoundDevice = setup.device;
    settings.SbPort = setup.settings_port;
    settings.SbIrq = setup.settings_irq;
    machine.set_host(&host);
    dsp.SbInit();
    output.SoundInit();
  }

  FarPtr vector(std::uint8_t n) { return machine.cpu().vector(n); }
  std::uint8_t mask() { return machine.in8(Pic::kMaskPort); }
  // What the card played by `ms` from now.
  std::vector<std::uint8_t> play_for(std::int64_t ms) {
    machine.idle_until(machine.now() + ticks_from_ms(ms));
    machine.present();
    // Everything heard since the rig was made, not only the last `ms`; tests that want one span
    // subtract the sizes.
    return host.card;
  }
};

TEST(SoundOutput, OtherDevicesTouchNoPortAndReserveNothing) {
  for (const std::uint8_t device : {0, 1, 4, 5}) {
    OutputRig rig({.device = device});
    // Port accesses take machine time, so a clock that has not moved shows there were none.
    const Ticks before = rig.machine.now();
    const std::uint32_t free = rig.machine.run_time().mem_avail();
    rig.output.SoundStart();
    rig.output.SoundStop();
    EXPECT_EQ(rig.output.SampleRate, 0) << int{device};
    EXPECT_EQ(rig.machine.now(), before) << "no port was touched, device " << int{device};
    EXPECT_EQ(rig.machine.run_time().mem_avail(), free) << int{device};
    EXPECT_TRUE(rig.play_for(100).empty()) << int{device};
  }
}

TEST(SoundOutput, RatesAndLengthsOfBothCardSettings) {
  struct Case {
    std::uint8_t device;
    std::uint16_t rate, block;
  };
  // A block lasts about 20 ms at either rate: 328 / 16393 and 164 / 8196.
  for (const Case c : {Case{2, 16393, 328}, Case{3, 8196, 164}}) {
    OutputRig rig({.device = c.device});
    rig.output.SoundStart();
    EXPECT_EQ(rig.output.SampleRate, c.rate);
    EXPECT_EQ(rig.player.BlockLength, c.block);
    EXPECT_EQ(rig.player.RingLength, 3 * c.block);
    EXPECT_EQ(rig.player.RingEnd, rig.player.MixRing.offset + 3 * c.block);
    EXPECT_EQ(rig.player.NextBlock, rig.player.MixRing.offset + 2 * c.block) << "blocks 0 and 1 mixed";
    EXPECT_EQ(rig.sound.MasterVolume, 255);
    EXPECT_EQ(rig.player.SongSpeed, 255);
    EXPECT_EQ(rig.player.PlayerHalted, 1);
    EXPECT_EQ(rig.machine.dma().linear_address(), rig.player.MixRing.linear()) << "block 0 plays first";
    // The time constant sets the DSP's pace: a second plays the rate's worth of
    // samples, less the few microseconds each interrupt takes to start the next block.
    const auto played = rig.play_for(1000);
    EXPECT_NEAR(static_cast<double>(played.size()), c.rate, 30) << int{c.device};
    // 0x80 is the zero level of unsigned 8-bit sound.
    EXPECT_TRUE(std::ranges::all_of(played, [](std::uint8_t b) { return b == 0x80; })) << "halted: silence";
  }
}

TEST(SoundOutput, FirstTwoBlocksAreSilenceThenWhatIsMixed) {
  OutputRig rig;
  rig.output.SoundStart();
  const std::uint16_t sample = rig.paragraphs.AllocParagraphs(100);
  // A paragraph is 16 bytes, so 100 of them hold the 1600 bytes filled below.
  const auto bytes = rig.machine.memory().write_span({sample, 0}, 1600);
  std::ranges::fill(bytes, std::uint8_t{100});
  rig.player.PlaySample(0, 64, 0, sample);
  const auto played = rig.play_for(100);
  // 100 ms is about 1639 samples, enough to reach past the third block; the check also guards the
  // index 2 * 328 below.
  ASSERT_GE(played.size(), 3u * 328u);
  // SoundStart mixed blocks 0 and 1 before the sample was started, so it can be heard from block 2
  // at the earliest.
  EXPECT_TRUE(std::all_of(played.begin(), played.begin() + 2 * 328, [](std::uint8_t b) { return b == 0x80; }));
  EXPECT_NE(played[2 * 328], 0x80) << "block 2 holds the sample";
}

TEST(SoundOutput, RingGoesBehindAProbeTooCloseToA64KiBBoundary) {
  struct Case {
    const char* what;
    std::uint32_t before_boundary;  // where the probe begins
    bool in_probes_place;           // otherwise behind the probe, in the next page
  };
  // The ring takes 3 x 328 = 984 bytes and 100 more, 1084 in all, which the heap's 8-byte units
  // round up to 1088. A probe 1088 bytes before the boundary therefore has room, and one at 1080
  // does not.
  const Case cases[] = {
      {"896 bytes before", 896, false},
      {"the ring and its 100 bytes just fit", 1088, true},
      {"a heap unit short of that", 1080, false},
      {"far from the boundary", 40'000, true},
  };
  for (const Case& c : cases) {
    OutputRig rig;
    RunTime& rt = rig.machine.run_time();
    // Fills the heap so that the next block begins the wanted distance before 64 KiB past the
    // filler's start.
    const FarPtr filler = rt.get_mem(0x10000 - c.before_boundary);
    const std::uint32_t probe = filler.linear() + 0x10000 - c.before_boundary;
    rig.output.SoundStart();
    const std::uint32_t ring = rig.player.MixRing.linear();
    EXPECT_EQ(ring, c.in_probes_place ? probe : probe + SoundOutput::kProbeBytes) << c.what;
    // A DMA transfer cannot carry into the next 64 KiB page, so the first and last byte must share
    // the upper address bits.
    EXPECT_EQ(ring >> 16, (ring + 984 - 1) >> 16) << c.what << ": inside one page";
    EXPECT_EQ(rig.output.dma_page(), ring >> 16) << c.what;
    EXPECT_EQ(rig.output.dma_address(), ring & 0xFFFF) << c.what;
    // Only the filler and the ring's 1088 bytes may be missing from the 512 KiB heap.
    EXPECT_EQ(rt.mem_avail() + 1088 + 0x10000 - c.before_boundary, 512u * 1024u) << c.what << ": probe given back";
  }
}

// The page register takes the whole page: a ring above 512 KiB is on page 8 or 9.
TEST(SoundOutput, ARingAboveHalfAMegabyteKeepsItsPage) {
  OutputRig rig;
  RunTime& rt = rig.machine.run_time();
  // Takes up the heap to 0x80100, where the next block, the ring, then begins.
  rt.get_mem(0x80100 - rt.mark().linear());
  rig.output.SoundStart();
  const std::uint32_t ring = rig.player.MixRing.linear();
  ASSERT_EQ(ring, 0x80100u);
  EXPECT_EQ(rig.output.dma_page(), 8);
  EXPECT_EQ(rig.machine.dma().linear_address() >> 16, 8u);
}

TEST(SoundOutput, HandlerSitsOnTheCardsVectorWithOnlyItsMaskBitChanged) {
  OutputRig rig({.settings_port = 0x240, .settings_irq = 5, .card = MachineConfig::SoundCardSetting{0x240, 5}});
  // The first controller's lines start at vector 8, so IRQ 5 is at 0x0D.
  const FarPtr old = rig.vector(0x0D);
  ASSERT_EQ(rig.mask(), kBootMask);
  rig.output.SoundStart();
  EXPECT_FALSE(rig.vector(0x0D) == old);
  // A clear bit lets the line through: 1011'1000 becomes 1001'1000.
  EXPECT_EQ(rig.mask(), kBootMask & ~0b0010'0000);
  EXPECT_FALSE(rig.play_for(200).empty());
  rig.output.SoundStop();
  EXPECT_TRUE(rig.vector(0x0D) == old);
  EXPECT_EQ(rig.mask(), kBootMask);
}

TEST(SoundOutput, StopHaltsTheCardOnceAndASecondStopDoesNothing) {
  OutputRig rig;
  const FarPtr old = rig.vector(0x0F);
  rig.output.SoundStart();
  const auto before = rig.play_for(50).size();
  rig.output.SoundStop();
  EXPECT_EQ(rig.output.SampleRate, 0);
  EXPECT_TRUE(rig.machine.dma().masked());
  EXPECT_TRUE(rig.vector(0x0F) == old);
  EXPECT_EQ(rig.player.PlayerHalted, 1);
  for (const ChannelState& channel : rig.player.Channels) EXPECT_EQ(channel.Muted, 1);
  // Waits no time and only collects what was played up to the stop.
  const auto stopped = rig.play_for(0).size();
  EXPECT_LE(stopped - before, 328u) << "at most the block under way";
  EXPECT_EQ(rig.play_for(200).size(), stopped) << "nothing after the stop";

  const Ticks at = rig.machine.now();
  rig.output.SoundStop();
  EXPECT_EQ(rig.machine.now(), at) << "the second stop touches no port";
}

TEST(SoundOutput, ExitStepStopsTheCardAndHandsOn) {
  OutputRig rig;
  bool earlier_step_ran = false;
  // An exit step registered before the sound unit's.
  rig.machine.run_time().set_exit_step([&] { earlier_step_ran = true; });
  // Run again after the test's own step is in place, so that the unit finds that step as the
  // earlier one and has to call it.
  rig.output.SoundInit();
  const FarPtr old = rig.vector(0x0F);
  rig.output.SoundStart();
  rig.play_for(50);
  // The halt arrives here as an exception once the exit steps have run, which lets the test look
  // at the machine afterwards.
  EXPECT_THROW(rig.machine.run_time().halt(10), ProgramExit);
  EXPECT_TRUE(earlier_step_ran);
  EXPECT_EQ(rig.output.SampleRate, 0);
  EXPECT_TRUE(rig.vector(0x0F) == old);
  EXPECT_TRUE(rig.machine.dma().masked());
}

TEST(SoundOutput, NoCardAnsweringStartsNothingAndSaysSo) {
  struct Case {
    const char* what;
    CardSetup setup;
    std::string message;
  };
  const Case cases[] = {
      {"no card", {.card = std::nullopt}, "No music: no sound card answered at port 220h, the port TRELK.CFG names.\n"},
      {"card at another port",
       {.settings_port = 0x240},
       "No music: no sound card answered at port 240h, the port TRELK.CFG names.\n"},
      {"IRQ beyond the first controller",
       {.settings_irq = 10},
       "No music: the sound card's IRQ 10 in TRELK.CFG is not one of 0 to 7.\n"},
  };
  for (const Case& c : cases) {
    OutputRig rig(c.setup);
    std::vector<FarPtr> vectors;
    // All 256 vectors are kept, so a handler put on a wrong one would show as well.
    for (int n = 0; n < 256; ++n) vectors.push_back(rig.vector(static_cast<std::uint8_t>(n)));
    const std::uint32_t free = rig.machine.run_time().mem_avail();
    rig.output.SoundStart();
    EXPECT_EQ(rig.output.SampleRate, 0) << c.what;
    EXPECT_EQ(rig.errors, c.message) << c.what;
    EXPECT_EQ(rig.mask(), kBootMask) << c.what;
    EXPECT_EQ(rig.machine.run_time().mem_avail(), free) << c.what;
    for (int n = 0; n < 256; ++n) EXPECT_TRUE(rig.vector(static_cast<std::uint8_t>(n)) == vectors[n]) << c.what;
    EXPECT_TRUE(rig.play_for(100).empty()) << c.what;
    // The stop must also cope with a start that set nothing up.
    rig.output.SoundStop();
  }
}

TEST(SoundOutput, NoRoomForTheRingEndsWith203AndLeavesTheVector) {
  // A heap of 16 KiB is too small for the probe, so the start ends the program.
  OutputRig rig({.heap_kb = 16});
  const FarPtr old = rig.vector(0x0F);
  try {
    rig.output.SoundStart();
    FAIL() << "the probe cannot fit";
  } catch (const ProgramExit& exit) {
    // 203 is Turbo Pascal's run-time error for a heap overflow.
    EXPECT_EQ(exit.code, 203);
  }
  // The ring has to be reserved before the handler is installed; otherwise the vector would still
  // point at it after the failure.
  EXPECT_TRUE(rig.vector(0x0F) == old);
  EXPECT_EQ(rig.mask(), kBootMask);
}

}  // namespace
}  // namespace trelk
