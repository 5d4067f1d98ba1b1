/*
 * Checks the Sound Blaster unit from its port traffic up to sound heard by a host. Most tests
 * build a machine without a card, put a scripted DSP on its ports, call SbInit and then compare
 * the recorded bytes and read counts with exact values. Others use the machine's own card, or no
 * DSP at all, to cover port selection, bounded waiting and playback of a block. Each table case
 * builds its own machine and unit, so no count or port state carries over from one case to the
 * next.
 */
#include "sound/sb_dsp.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "support/device_programs.h"

namespace trelk {
namespace {

constexpr std::uint16_t kBase = 0x220;

MachineConfig without_card() {
  // Resetting the card setting leaves the ports at 220h free for FakeDsp, or with no DSP behind
  // them when a test adds none.
  MachineConfig config;
  config.sound_card.reset();
  return config;
}

// Stands in for the DSP at 220h: answers the reset after a number of reads,
// stays busy for a number of status reads, and keeps what is written.
struct FakeDsp : PortDevice {
  FakeDsp(Machine& machine, int answer_after, std::uint32_t busy_reads)
      : answer_after(answer_after),
        busy_left(busy_reads),
        claim(machine.ports(), kBase + SoundCard::kResetOffset,
              SoundCard::kReadStatusOffset - SoundCard::kResetOffset + 1, *this) {}

  std::uint8_t in8(std::uint16_t port) override {
    switch (port - kBase) {
      case SoundCard::kReadDataOffset:
        // The count goes up before the comparison, so answer_after 1 means the first read, and 0
        // never matches.
        return ++data_reads == answer_after ? SoundCard::kResetAnswer : 0xFF;
      case SoundCard::kWriteOffset:
        ++status_reads;
        // Bit 7 of the write status is the busy flag: 0x7F has it clear, 0xFF has it set. The
        // ready read is counted too, so N busy reads make N + 1 status reads.
        if (busy_left == 0) return 0x7F;
        --busy_left;
        return 0xFF;
      default:
        return 0xFF;
    }
  }
  void out8(std::uint16_t port, std::uint8_t value) override {
    if (port - kBase == SoundCard::kResetOffset) resets.push_back(value);
    if (port - kBase == SoundCard::kWriteOffset) written.push_back(value);
  }

  int answer_after;
  std::uint32_t busy_left;
  int data_reads = 0;
  std::uint32_t status_reads = 0;
  std::vector<std::uint8_t> resets;
  std::vector<std::uint8_t> written;
  // Declared last so that it is initialised last: the script and the counters have their values
  // before the ports are claimed.
  PortClaim claim;
};

SettingsRecord card_at(std::uint16_t port, std::uint8_t irq) {
  SettingsRecord settings;
  settings.SbPort = port;
  settings.SbIrq = irq;
  return settings;
}

TEST(SbDsp, ResetGivesTheAttemptsLeftWhenTheAnswerCame) {
  struct Case {
    const char* what;
    int answer_after;  // 0: never
    std::uint16_t left;
  };
  // The result is 501 minus the number of the read that answered: the third read gives 498, the
  // 500th gives 1. That leaves 0 free to mean that no answer came.
  const Case cases[] = {{"first read", 1, 500}, {"third read", 3, 498}, {"last read", 500, 1}, {"never", 0, 0}};
  for (const Case& c : cases) {
    Machine machine(without_card());
    FakeDsp dsp(machine, c.answer_after, 0);
    const SettingsRecord settings = card_at(kBase, 7);
    SbDsp unit(machine, settings);
    unit.SbInit();
    EXPECT_EQ(unit.SbResetDsp(), c.left) << c.what;
    // The reset line is pulsed, 1 then 0, once per call, however many reads the answer takes.
    EXPECT_EQ(dsp.resets, (std::vector<std::uint8_t>{1, 0})) << c.what;
    EXPECT_EQ(dsp.data_reads, c.answer_after == 0 ? 500 : c.answer_after) << c.what;
  }
}

TEST(SbDsp, TakesItsPortsFromTheSettings) {
  struct Case {
    const char* what;
    std::uint16_t card, settings;
    std::uint16_t left;
  };
  // In the second case the card sits at 240h while the settings name 220h, so the reset finds
  // nobody and returns 0.
  const Case cases[] = {{"same port", 0x240, 0x240, 500}, {"other port", 0x240, 0x220, 0}};
  for (const Case& c : cases) {
    MachineConfig config;
    config.sound_card = MachineConfig::SoundCardSetting{c.card, 5};
    Machine machine(config);
    const SettingsRecord settings = card_at(c.settings, 5);
    SbDsp unit(machine, settings);
    EXPECT_EQ(unit.base_port(), SoundCard::kDefaultBase) << "before SbInit";
    EXPECT_EQ(unit.irq(), SoundCard::kDefaultIrq) << "before SbInit";
    unit.SbInit();
    EXPECT_EQ(unit.irq(), 5) << c.what;
    EXPECT_EQ(unit.read_status_port(), c.settings + 0x0E) << c.what;
    EXPECT_EQ(unit.SbResetDsp(), c.left) << c.what;
  }
}

TEST(SbDsp, WriteWaitsWhileBusyAndGivesUpAfterItsBound) {
  struct Case {
    const char* what;
    std::uint32_t busy;
    std::uint32_t reads;
    bool written;
  };
  const Case cases[] = {
      {"ready at once", 0, 1, true},
      {"busy for 1000 reads", 1000, 1001, true},
      {"ready on the last read allowed", 65'535, 65'536, true},
      {"busy for ever", 1'000'000, 65'536, false},
  };
  for (const Case& c : cases) {
    Machine machine(without_card());
    FakeDsp dsp(machine, 1, c.busy);
    const SettingsRecord settings = card_at(kBase, 7);
    SbDsp unit(machine, settings);
    unit.SbInit();
    unit.SbWriteDsp(0xD1);
    EXPECT_EQ(dsp.status_reads, c.reads) << c.what;
    EXPECT_EQ(dsp.written, c.written ? std::vector<std::uint8_t>{0xD1} : std::vector<std::uint8_t>{}) << c.what;
  }
}

TEST(SbDsp, NoCardAtAllNeverHangs) {
  Machine machine(without_card());
  const SettingsRecord settings = card_at(kBase, 7);
  SbDsp unit(machine, settings);
  unit.SbInit();
  EXPECT_EQ(unit.SbResetDsp(), 0);
  // There is no result to compare here: the test passes by returning, since every wait for the DSP
  // has to run out at its bound.
  unit.SbSetRate(16393);
  unit.SbStartDma(2, 0, 984, 328);
}

TEST(SbDsp, RateSendsItsTimeConstant) {
  struct Case {
    std::uint16_t rate;
    std::uint8_t time_constant;
  };
  // The time constant is the low byte of 256 - 1000000 / rate, with the quotient in whole numbers:
  // 16393 gives 61 and so 195. At 1000 the difference is -744, which wraps to 24.
  for (const Case c : {Case{16393, 195}, Case{8196, 134}, Case{1000, 24}, Case{22222, 211}}) {
    Machine machine(without_card());
    FakeDsp dsp(machine, 1, 0);
    const SettingsRecord settings = card_at(kBase, 7);
    SbDsp unit(machine, settings);
    unit.SbInit();
    unit.SbSetRate(c.rate);
    EXPECT_EQ(dsp.written, (std::vector<std::uint8_t>{0x40, c.time_constant})) << c.rate;
  }
}

TEST(SbDsp, StartDmaSetsChannelOneOverTheRingAndStartsOneBlock) {
  Machine machine(without_card());
  FakeDsp dsp(machine, 1, 0);
  const SettingsRecord settings = card_at(kBase, 7);
  SbDsp unit(machine, settings);
  unit.SbInit();
  // Page 2, offset FC10h. The 984 bytes end at FFE7h, inside the 64 KB page, which matters because
  // the 8237 does not carry into the page register.
  constexpr std::uint32_t kRing = 0x2FC10;
  std::vector<std::uint8_t> ring(984);
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<std::uint8_t>(i * 5 + 1);
  machine.memory().copy_in(FarPtr::normalized(kRing), ring);

  unit.SbStartDma(0x02, 0xFC10, 984, 328);

  // Command 14h takes the block length less one, low byte first: 328 - 1 = 327 = 0147h. The ring
  // holds three such blocks.
  EXPECT_EQ(dsp.written, (std::vector<std::uint8_t>{0x14, 0x47, 0x01}));
  Dma& dma = machine.dma();
  EXPECT_FALSE(dma.masked());
  EXPECT_TRUE(dma.auto_initialise());
  EXPECT_EQ(dma.linear_address(), kRing);
  std::vector<std::uint8_t> read(2 * ring.size());
  std::size_t taken = 0;
  // The pieces add up to 1968, twice the ring. The third runs from byte 701 to 1300, so the wrap
  // at 984 falls inside a single read.
  for (const std::size_t piece : {1, 700, 600, 667}) {
    ASSERT_EQ(dma.read_for_device(std::span(read).subspan(taken, piece)), piece);
    taken += piece;
  }
  for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], ring[i % ring.size()]) << "byte " << i;
}

// The 8237 is programmed in its order, seen on the bus: masked first, the
// flip-flop cleared before the first address byte, unmasked before the DSP
// starts the block; a page above 7 reaches the page register whole.
TEST(SbDsp, StartDmaProgramsTheControllerInItsOrder) {
  for (const std::uint8_t page : {std::uint8_t{0x02}, std::uint8_t{0x0B}}) {
    Machine machine(without_card());
    FakeDsp dsp(machine, 1, 0);
    const SettingsRecord settings = card_at(kBase, 7);
    SbDsp unit(machine, settings);
    unit.SbInit();
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    // Set after SbInit, so only StartDma's traffic is recorded. The filter keeps writes to the
    // controller, to channel 1's page register at 83h and to the DSP's write port.
    machine.ports().set_watch([&](std::uint16_t port, std::uint8_t value, bool write) {
      const bool dsp_write = port == kBase + SoundCard::kWriteOffset;
      if (!write || (port > 0x0F && port != 0x83 && !dsp_write)) return;
      writes.emplace_back(port, port == 0x0C ? 0 : value);  // any value clears the flip-flop
    });
    unit.SbStartDma(page, 0xFC10, 984, 328);
    constexpr std::uint16_t kDsp = kBase + SoundCard::kWriteOffset;
    // Mode 59h is single transfer, auto-initialise, memory to device, on channel 1. The count is
    // also sent less one: 984 - 1 = 03D7h.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {{0x0A, 0x05}, {0x0C, 0},    {0x0B, 0x59},
                                                                          {0x02, 0x10}, {0x02, 0xFC}, {0x83, page},
                                                                          {0x03, 0xD7}, {0x03, 0x03}, {0x0A, 0x01},
                                                                          {kDsp, 0x14}, {kDsp, 0x47}, {kDsp, 0x01}};
    EXPECT_EQ(writes, expected) << int(page);
    EXPECT_EQ(machine.dma().linear_address(), std::uint32_t{page} << 16 | 0xFC10) << int(page);
  }
}

TEST(SbDsp, DrivesTheCardThroughOneBlock) {
  Machine machine({});
  testing::ListeningHost host;
  machine.set_host(&host);
  const SettingsRecord settings = card_at(kBase, 7);
  SbDsp unit(machine, settings);
  unit.SbInit();
  std::vector<std::uint8_t> ring(492, 0x33);
  machine.memory().copy_in(FarPtr::normalized(0x30000), ring);
  EXPECT_EQ(unit.SbResetDsp(), 500);
  unit.SbWriteDsp(dsp_command::kSpeakerOn);
  unit.SbSetRate(8196);
  unit.SbStartDma(0x03, 0x0000, 492, 164);
  // 164 samples at 8196 Hz last about 20 ms, so 100 ms would be enough for all three blocks of the
  // ring. Just one is heard, because the DSP command covers a single block and nothing here starts
  // the next.
  machine.idle_until(machine.now() + ticks_from_ms(100));
  machine.present();
  EXPECT_EQ(host.card, std::vector<std::uint8_t>(164, 0x33));
}

}  // namespace
}  // namespace trelk
