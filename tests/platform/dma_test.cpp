#include "platform/dma.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "support/device_programs.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::kCardBase;

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Fills `length` bytes at `linear` and plays `blocks` DSP blocks of `block`
// samples out of them, each started by the interrupt of the one before, as
// the program's sound interrupt does. Gives what the DSP played.
std::vector<std::uint8_t> play(std::uint32_t linear, const std::vector<std::uint8_t>& ring, std::uint16_t block,
                               int blocks) {
  Machine machine({});
  testing::ListeningHost host;
  machine.set_host(&host);
  machine.memory().copy_in(FarPtr::normalized(linear), ring);
  int started = 1;
  const auto handler = testing::hook_vector(machine, 0x0F, [&](Registers&) {
    machine.in8(kCardBase + SoundCard::kReadStatusOffset);
    testing::end_of_interrupt(machine);
    if (started++ < blocks) testing::start_block(machine, block);
  });
  testing::unmask_irq(machine, SoundCard::kDefaultIrq);
  testing::reset_dsp(machine);
  testing::write_dsp(machine, dsp_command::kTimeConstant);
  testing::write_dsp(machine, 195);  // 61 us a sample
  testing::start_dma(machine, linear, static_cast<std::uint16_t>(ring.size()));
  testing::start_block(machine, block);
  machine.idle_until(machine.now() + ticks_from_ms(30) * blocks);
  machine.present();
  return host.card;
}

TEST(Dma, RingInsideOnePagePlaysInOrderAndStartsAgain) {
  const auto ring = pattern(984, 3);
  const std::uint32_t start = 0x2FFFF - 984;  // ends just below the 64 KiB boundary
  const auto played = play(start, ring, 328, 4);
  ASSERT_EQ(played.size(), 4u * 328u);
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], ring[i % ring.size()]) << "byte " << i;
  }
}

TEST(Dma, AddressWrapsInsideItsPage) {
  // 256 bytes below the boundary at 30000h, then the counter wraps to 20000h:
  // the page register does not count, which is why the ring must not cross.
  const auto low = pattern(256, 1);
  const auto page_start = pattern(256, 100);
  std::vector<std::uint8_t> ring = low;
  ring.resize(512, 0xEE);  // what lies at 30000h, never played
  const std::uint32_t start = 0x2FF00;
  Machine machine({});
  testing::ListeningHost host;
  machine.set_host(&host);
  machine.memory().copy_in(FarPtr::normalized(start), ring);
  machine.memory().copy_in(FarPtr::normalized(0x20000), page_start);
  testing::reset_dsp(machine);
  testing::start_dma(machine, start, 512);
  testing::start_block(machine, 512);
  machine.idle_until(machine.now() + ticks_from_ms(200));
  machine.present();
  ASSERT_EQ(host.card.size(), 512u);
  EXPECT_EQ(std::vector<std::uint8_t>(host.card.begin(), host.card.begin() + 256), low);
  EXPECT_EQ(std::vector<std::uint8_t>(host.card.begin() + 256, host.card.end()), page_start);
}

TEST(Dma, ChannelWithoutAutoInitialiseMasksItselfAtTerminalCount) {
  Machine machine({});
  testing::ListeningHost host;
  machine.set_host(&host);
  testing::reset_dsp(machine);
  testing::start_dma(machine, 0x30000, 4);
  machine.out8(Dma::kModePort, 0b0100'1001);  // as before, without auto-initialise
  testing::start_block(machine, 8);
  machine.idle_until(machine.now() + ticks_from_ms(10));
  machine.present();
  EXPECT_EQ(host.card.size(), 4u) << "the DSP gets nothing once the channel is done";
  EXPECT_TRUE(machine.dma().masked());
}

// The device takes the bytes due in one go: a read may end a transfer and
// start it again (auto-initialise), count down, and wrap at the page's edge
// either way, and the channel's state after it is the same as after reading
// the bytes one by one.
TEST(Dma, ReadsInPiecesAcrossTheTerminalCountAndThePageEdge) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint32_t linear;
    std::uint16_t length;
    std::vector<std::size_t> pieces;
    std::vector<std::uint32_t> from;  // where each byte read comes from
    bool masked_after;
  };
  constexpr std::uint8_t kAuto = 0b0101'1001;      // single, increment, auto-initialise, read, channel 1
  constexpr std::uint8_t kOnce = 0b0100'1001;      // the same without auto-initialise
  constexpr std::uint8_t kOnceDown = 0b0110'1001;  // counting down
  const std::vector<Case> cases = {
      {"a ring read past its end starts again",
       kAuto,
       0x3'0004,
       3,
       {2, 5},
       {0x3'0004, 0x3'0005, 0x3'0006, 0x3'0004, 0x3'0005, 0x3'0006, 0x3'0004},
       false},
      {"up across the page's edge", kOnce, 0x3'FFFE, 4, {1, 6}, {0x3'FFFE, 0x3'FFFF, 0x3'0000, 0x3'0001}, true},
      {"down across the page's bottom", kOnceDown, 0x3'0001, 4, {3, 3}, {0x3'0001, 0x3'0000, 0x3'FFFF, 0x3'FFFE}, true},
      {"a page above 0Fh wraps at 1 MiB", kOnce, 0x13'0010, 2, {2}, {0x3'0010, 0x3'0011}, true},
  };
  for (const Case& c : cases) {
    Machine machine({});
    for (const std::uint32_t linear : {0x2'FFF0u, 0x3'0000u, 0x3'FFF0u}) {
      machine.memory().copy_in(FarPtr::normalized(linear), pattern(32, static_cast<std::uint8_t>(linear >> 4)));
    }
    testing::start_dma(machine, c.linear, c.length);
    machine.out8(Dma::kModePort, c.mode);
    std::vector<std::uint8_t> read;
    for (const std::size_t piece : c.pieces) {
      std::vector<std::uint8_t> out(piece);
      out.resize(machine.dma().read_for_device(out));
      read.insert(read.end(), out.begin(), out.end());
    }
    std::vector<std::uint8_t> expected;
    for (const std::uint32_t linear : c.from) expected.push_back(machine.memory().read8(FarPtr::normalized(linear)));
    EXPECT_EQ(read, expected) << c.what;
    EXPECT_EQ(machine.dma().masked(), c.masked_after) << c.what;
    std::vector<std::uint8_t> more(1);
    EXPECT_EQ(machine.dma().read_for_device(more), c.masked_after ? 0u : 1u) << c.what;
  }
}

TEST(Dma, AddressAndCountReadBackThroughTheFlipFlop) {
  Machine machine({});
  testing::start_dma(machine, 0x4'1234, 0x0100);
  machine.out8(Dma::kClearFlipFlopPort, 0);
  EXPECT_EQ(machine.in8(Dma::kAddressPort), 0x34);
  EXPECT_EQ(machine.in8(Dma::kAddressPort), 0x12);
  EXPECT_EQ(machine.in8(Dma::kCountPort), 0xFF);
  EXPECT_EQ(machine.in8(Dma::kCountPort), 0x00);
  EXPECT_EQ(machine.in8(Dma::kPagePort), 0x04);
  EXPECT_FALSE(machine.dma().masked());
  EXPECT_TRUE(machine.dma().auto_initialise());
}

}  // namespace
}  // namespace trelk
