/*
 * Programs the timer through its ports and checks the interrupts, counts and speaker states that
 * follow in machine time. Handlers on interrupt 8 count ticks or note their times while the
 * machine idles to a chosen moment, so results depend on the programmed divisor and not on the
 * host's speed. The tests also cover the interrupt controller's held request, the BIOS tick count
 * and chaining to the BIOS handler.
 */
#include "platform/pit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data.h"
#include "platform/machine.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::end_of_interrupt;
using testing::hook_vector;
using testing::seconds;

constexpr std::uint16_t kControl = 0x43;
constexpr std::uint16_t kChannel0 = 0x40;
constexpr std::uint16_t kChannel2 = 0x42;
constexpr std::uint16_t kSystemControl = 0x61;
constexpr std::uint16_t kMask = 0x21;

// The control word holds the channel in its top two bits, 11 for low byte then high byte, and the
// mode from bit 1 up; channel 0 in mode 3 gives 36h. The two count bytes must follow in that
// order, and counting starts with the second. A count of 0 stands for 65,536.
void program_channel(Machine& machine, int channel, std::uint8_t mode, std::uint16_t count) {
  machine.out8(kControl, static_cast<std::uint8_t>(channel << 6 | 0b11 << 4 | mode << 1));
  machine.out8(static_cast<std::uint16_t>(kChannel0 + channel), static_cast<std::uint8_t>(count));
  machine.out8(static_cast<std::uint16_t>(kChannel0 + channel), static_cast<std::uint8_t>(count >> 8));
}

TEST(Pit, HandlerOnInt8AtRate54Counts540In10Seconds) {
  Machine machine{MachineConfig{}};
  int ticks = 0;
  const auto handler = testing::count_timer_ticks(machine, ticks);
  testing::set_timer_rate(machine, 54);
  // 1,193,182 / 54 is 22,095.96, and the fraction is dropped. The true rate is thus a little over
  // 54 Hz, which gives 540.02 periods in 10 seconds.
  EXPECT_EQ(machine.pit().divisor(0), 22'095u);
  const Ticks start = machine.now();
  machine.idle_until(start + seconds(10));
  EXPECT_NEAR(ticks, 540, 1);
}

TEST(Pit, NthInterruptComesFromTheDivisorWithoutDrift) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint16_t count;
  };
  const Case cases[] = {
      {"the BIOS's count 0 (65,536), mode 3", 3, 0},
      {"the timer unit's reset, 65,535 in mode 2", 2, 0xFFFF},
      {"rate 54, mode 3", 3, 22'095},
      {"about 1 kHz, mode 2", 2, 1'193},
      {"an odd divisor in mode 3", 3, 999},
  };
  for (const Case& c : cases) {
    Machine machine{MachineConfig{}};
    std::vector<Ticks> times;
    const auto handler = hook_vector(machine, 0x08, [&](Registers&) {
      times.push_back(machine.now());
      // Without the end of interrupt the 8259 would keep IRQ 0 in service and hold back the later
      // ticks.
      end_of_interrupt(machine);
    });
    program_channel(machine, 0, c.mode, c.count);
    // Taken right after the high byte is written, as that write starts the first period.
    const Ticks loaded = machine.now();
    machine.idle_until(loaded + seconds(20));
    const Ticks period = Ticks{c.count == 0 ? 65'536 : c.count} * kTicksPerPitCount;
    // The division rounds down, so only periods that end within the 20 seconds count.
    ASSERT_EQ(static_cast<Ticks>(times.size()), seconds(20) / period) << c.what;
    // The n-th interrupt comes at the end of the n-th period after the count was loaded.
    EXPECT_EQ(times.front() - loaded, period) << c.what;
    // Measured from the start over the whole run, so even a tick of rounding in each period would
    // add up and show.
    EXPECT_EQ(times.back() - loaded, static_cast<Ticks>(times.size()) * period) << c.what;
  }
}

TEST(Pit, MaskingIrq0StopsTheTicksAndUnmaskingDeliversTheHeldOne) {
  Machine machine{MachineConfig{}};
  int ticks = 0;
  const auto handler = testing::count_timer_ticks(machine, ticks);
  testing::set_timer_rate(machine, 54);
  const std::uint8_t mask = machine.in8(kMask);
  // Bit 0 of the mask is IRQ 0; the other lines keep their setting.
  machine.out8(kMask, mask | 0b1);
  machine.idle_until(machine.now() + seconds(2));
  EXPECT_EQ(ticks, 0);
  machine.out8(kMask, mask);
  // Some 108 periods passed under the mask, but the controller keeps one request bit for a line,
  // so they merge into one interrupt, taken as the mask is lifted.
  EXPECT_EQ(ticks, 1) << "the 8259 held one request while masked";
  machine.idle_until(machine.now() + seconds(1));
  EXPECT_NEAR(ticks, 1 + 54, 1);
}

TEST(Pit, ControlWordStopsChannel0UntilTheCountIsWritten) {
  Machine machine{MachineConfig{}};
  int ticks = 0;
  const auto handler = testing::count_timer_ticks(machine, ticks);
  machine.out8(kControl, 0x36);
  machine.out8(kChannel0, 0x4F);  // the low byte alone does not start it
  machine.idle_until(seconds(1));
  EXPECT_EQ(ticks, 0);
  // With the low byte 4Fh this makes 564Fh, or 22,095, the divisor for rate 54.
  machine.out8(kChannel0, 0x56);
  machine.idle_until(machine.now() + seconds(1));
  EXPECT_NEAR(ticks, 54, 1);
}

TEST(Pit, BiosKeepsTheTimeOfDayAt18Hz) {
  Machine machine{MachineConfig{}};
  machine.idle_until(seconds(10));
  EXPECT_EQ(machine.memory().read32(bios_data::kTickCount), 182u);  // 10 s * 1,193,182 / 65,536

  // One tick before midnight. The wait of 1/18 s is 55.6 ms, just over a tick of 54.9 ms, so one
  // tick falls in it and takes the count to 0.
  machine.memory().write32(bios_data::kTickCount, BiosTimer::kTicksPerDay - 1);
  machine.idle_until(machine.now() + seconds(1) / 18);
  EXPECT_EQ(machine.memory().read32(bios_data::kTickCount), 0u) << "a day's ticks wrap at midnight";
  EXPECT_EQ(machine.memory().read8(bios_data::kMidnightFlag), 1);
}

TEST(Pit, ChainingToTheBiosOnEveryThirdTickKeepsItsCount) {
  Machine machine{MachineConfig{}};
  const FarPtr bios = machine.dos().get_vector(0x08);
  std::uint8_t chain_counter = 0;  // 8 bits, as the timer unit keeps it
  int ticks = 0;
  int chained = 0;
  const auto handler = hook_vector(machine, 0x08, [&](Registers& regs) {
    ++ticks;
    // The counter wraps from 255 to 0, and 0 also divides by 3, so 256 ticks chain 85 + 1 times.
    // In 540 ticks that is 2 * 86, plus 9 in the last 28: 181.
    if (++chain_counter % 3 == 0) {
      ++chained;
      machine.cpu().call_as_interrupt(bios, regs);  // the BIOS sends the end of interrupt
    } else {
      end_of_interrupt(machine);
    }
  });
  testing::set_timer_rate(machine, 54);
  machine.idle_until(machine.now() + seconds(10));
  EXPECT_NEAR(ticks, 540, 1);
  EXPECT_EQ(chained, 181) << "86 of every 256 ticks";
  EXPECT_EQ(machine.memory().read32(bios_data::kTickCount), static_cast<std::uint32_t>(chained));
  // Each tick must be ended once, by the BIOS or by the handler; one left open would still show
  // here.
  EXPECT_EQ(machine.pic().in_service(), 0);
}

// The count falls from its start value and reloads. In mode 2, 1100 counts are one period of 1000
// and 100 more, leaving 900. In mode 3 it falls by two and runs through twice a period, so 600
// counts are 100 into the second half: 1000 - 2 * 100 = 800.
TEST(Pit, LatchedCountReadsLowThenHigh) {
  constexpr std::uint16_t kChannel1 = 0x41;
  struct Case {
    std::uint8_t mode;
    std::uint16_t count;
    std::int64_t counts_elapsed;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {2, 1000, 100, 900},
      {2, 1000, 1100, 900},  // one reload later
      {3, 1000, 100, 800},   // mode 3 counts down by two
      {3, 1000, 600, 800},   // ... twice a period
  };
  for (const Case& c : cases) {
    Machine machine{MachineConfig{}};
    program_channel(machine, 1, c.mode, c.count);
    // The latch command's own port access completes the elapsed counts.
    machine.spend(c.counts_elapsed * kTicksPerPitCount - Machine::kPortCost);
    machine.out8(kControl, 0b01'00'0000);  // latch channel 1
    machine.spend(seconds(1));             // a latched count does not move
    // Two statements fix the order of the reads; as operands of one expression they could run
    // either way round and swap the bytes.
    const std::uint8_t low = machine.in8(kChannel1);
    const std::uint8_t high = machine.in8(kChannel1);
    EXPECT_EQ(low | high << 8, c.expected) << "mode " << int{c.mode} << " after " << c.counts_elapsed;
  }
}

TEST(Pit, SpeakerFollowsChannel2AndPort61) {
  Machine machine{MachineConfig{}};
  std::vector<std::pair<Ticks, SpeakerState>> changes;
  machine.pit().set_speaker_listener([&](Ticks at, const SpeakerState& s) { changes.emplace_back(at, s); });

  // As the effects unit sounds a tone: both bits up, B6h to 43h, the divisor to 42h.
  const std::uint8_t control = machine.in8(kSystemControl);
  // The other bits of the port are written back as they were read.
  machine.out8(kSystemControl, control | 0b11);
  const Ticks gated = machine.now();
  machine.out8(kControl, 0xB6);
  machine.out8(kChannel2, static_cast<std::uint8_t>(1193));
  machine.out8(kChannel2, static_cast<std::uint8_t>(1193 >> 8));
  const Ticks loaded = machine.now();
  machine.out8(kSystemControl, control);
  const Ticks off = machine.now();

  // Five port writes give four changes, because the low byte of the count alone reports nothing.
  ASSERT_EQ(changes.size(), 4u) << "gate and data, control word, count, both bits off";
  EXPECT_EQ(changes[0].first, gated);
  EXPECT_TRUE(changes[0].second.gate && changes[0].second.data);
  EXPECT_EQ(changes[1].second.divisor, 0u) << "stopped by the control word";
  const SpeakerState tone = changes[2].second;
  EXPECT_EQ(changes[2].first, loaded);
  EXPECT_EQ(tone.mode, 3);
  EXPECT_EQ(tone.divisor, 1193u);
  EXPECT_EQ(tone.phase, loaded);
  EXPECT_FALSE(changes[3].second.data);
  EXPECT_EQ(changes[3].first, off);

  // 1193 counts: high for the first 597, low for the other 596.
  const auto at = [&](std::int64_t count) { return loaded + count * kTicksPerPitCount; };
  EXPECT_TRUE(tone.level(at(0)));
  EXPECT_TRUE(tone.level(at(596)));
  EXPECT_FALSE(tone.level(at(597)));
  EXPECT_FALSE(tone.level(at(1192)));
  EXPECT_TRUE(tone.level(at(1193)));
  EXPECT_FALSE(changes[3].second.level(at(0))) << "data bit off: the speaker gets nothing";
}

}  // namespace
}  // namespace trelk
