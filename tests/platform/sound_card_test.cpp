/*
 * Plays blocks on the sound card and checks its reset answer, its timing and its interrupts. A
 * block needs the DSP reset, a time constant and a DMA transfer set up before it is started; its
 * end raises the card's line, which stays up until the program reads the status port. A separate
 * reader, tested by itself, gathers the bytes written to the DSP into commands.
 */
#include "platform/sound_card.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "support/device_programs.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::kCardBase;
using testing::reset_dsp;
using testing::write_dsp;

constexpr std::uint32_t kRing = 0x30000;
// Room for three blocks of 328 or six of 164, the two sizes played below.
constexpr std::uint16_t kRingLength = 984;

MachineConfig with_card(std::optional<MachineConfig::SoundCardSetting> card) {
  MachineConfig config;
  config.sound_card = card;
  return config;
}

TEST(DspCommandReader, CollectsEachCommandsDataBytes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<DspCommand> commands;
  };
  const Case cases[] = {
      {"speaker on", {0xD1}, {{0xD1, 0}}},
      {"time constant", {0x40, 0xC3}, {{0x40, 0xC3}}},
      {"block length, low byte first", {0x14, 0x47, 0x01}, {{0x14, 0x0147}}},
      {"one after another", {0x40, 0x86, 0x14, 0xA3, 0x00, 0xD0}, {{0x40, 0x86}, {0x14, 0x00A3}, {0xD0, 0}}},
      {"a data byte that looks like a command", {0x40, 0xD0}, {{0x40, 0xD0}}},
      {"an unknown command takes no data", {0xE1, 0xD1}, {{0xE1, 0}, {0xD1, 0}}},
  };
  for (const Case& c : cases) {
    DspCommandReader reader;
    std::vector<DspCommand> got;
    for (const std::uint8_t b : c.bytes) {
      // The reader gives a command only when its last data byte has arrived, and nothing for the
      // bytes before. For 14h, 47h, 01h the third byte completes it, with 47h + 01h * 256 = 0147h
      // as its data.
      if (const auto command = reader.take(b)) got.push_back(*command);
    }
    EXPECT_EQ(got, c.commands) << c.what;
  }
}

TEST(SoundCard, AnswersAResetAtItsOwnPortOnly) {
  struct Case {
    const char* what;
    std::optional<MachineConfig::SoundCardSetting> card;
    std::uint16_t asked;
    // What reset_dsp should return; 0 means that no answer came, and then the ports are also
    // checked to read as if nothing were there.
    int attempts_left;
  };
  const Case cases[] = {
      {"card at 220h", MachineConfig::SoundCardSetting{}, 0x220, 500},
      {"card at 240h asked at 240h", MachineConfig::SoundCardSetting{0x240, 5}, 0x240, 500},
      {"card at 240h asked at 220h", MachineConfig::SoundCardSetting{0x240, 5}, 0x220, 0},
      {"no card", std::nullopt, 0x220, 0},
  };
  for (const Case& c : cases) {
    Machine machine(with_card(c.card));
    EXPECT_EQ(reset_dsp(machine, c.asked), c.attempts_left) << c.what;
    if (c.attempts_left == 0) {
      EXPECT_EQ(machine.in8(static_cast<std::uint16_t>(c.asked + SoundCard::kWriteOffset)), 0xFF) << c.what;
      EXPECT_EQ(machine.in8(static_cast<std::uint16_t>(c.asked + SoundCard::kReadStatusOffset)), 0xFF) << c.what;
    }
  }
}

// Starts the DSP on one block out of the ring, as the program's sound start does.
Ticks start_playing(Machine& machine, std::uint16_t block, std::uint8_t time_constant) {
  reset_dsp(machine);
  write_dsp(machine, dsp_command::kSpeakerOn);
  write_dsp(machine, dsp_command::kTimeConstant);
  write_dsp(machine, time_constant);
  testing::start_dma(machine, kRing, kRingLength);
  testing::start_block(machine, block);
  return machine.now();
}

TEST(SoundCard, BlockOf328AtTimeConstant195EndsAfter328Of16393SecondsOnItsIrq) {
  constexpr int kIrq = 5;
  Machine machine(with_card(MachineConfig::SoundCardSetting{kCardBase, kIrq}));
  testing::ListeningHost host;
  machine.set_host(&host);
  std::vector<Ticks> interrupts;
  // IRQ 0 to 7 arrive at vectors 08h to 0Fh, so IRQ 5 comes at 0Dh.
  const auto handler = testing::hook_vector(machine, 0x08 + kIrq, [&](Registers&) {
    interrupts.push_back(machine.now());
    // Two acknowledgements are needed: this read lowers the card's line, and the end of interrupt
    // frees the 8259.
    machine.in8(kCardBase + SoundCard::kReadStatusOffset);
    testing::end_of_interrupt(machine);
  });
  testing::unmask_irq(machine, kIrq);
  const Ticks start = start_playing(machine, 328, 195);
  // Three times the block's 20 ms, so a block that repeated would show as a second interrupt.
  machine.idle_until(start + ticks_from_ms(60));
  machine.present();

  ASSERT_EQ(interrupts.size(), 1u) << "one block, one interrupt";
  // Constant 195 gives 1,000,000 / (256 - 195) = 16,393 samples a second, about 61 us each.
  // Multiplying before dividing keeps the whole-number result exact to a tick.
  const Ticks expected = start + 328 * kTicksPerSecond / 16393;
  EXPECT_LT(std::abs(interrupts[0] - expected), ticks_from_us(61)) << "within a sample of 328/16393 s";
  EXPECT_EQ(host.card.size(), 328u) << "and the block's bytes were played";
}

TEST(SoundCard, AnUnacknowledgedInterruptIsNotRaisedAgain) {
  constexpr int kIrq = 7;
  Machine machine({});
  int interrupts = 0;
  bool acknowledge = false;
  const auto handler = testing::hook_vector(machine, 0x08 + kIrq, [&](Registers&) {
    ++interrupts;
    if (acknowledge) machine.in8(kCardBase + SoundCard::kReadStatusOffset);
    testing::end_of_interrupt(machine);
    // Each interrupt starts the next block. While the line is still up, the end of that block
    // makes no new edge, so the chain stops after the first interrupt.
    testing::start_block(machine, 164);
  });
  testing::unmask_irq(machine, kIrq);
  const Ticks start = start_playing(machine, 164, 134);
  machine.idle_until(start + ticks_from_ms(100));
  EXPECT_EQ(interrupts, 1) << "the line stays up until +0Eh is read";

  acknowledge = true;
  // Lowers the line left up by the first part; the block is then started by hand, as no handler is
  // running to do it. In 100 ms blocks end at about 20, 40, 60 and 80 ms, hence at least four more
  // interrupts.
  machine.in8(kCardBase + SoundCard::kReadStatusOffset);
  testing::start_block(machine, 164);
  machine.idle_until(machine.now() + ticks_from_ms(100));
  EXPECT_GE(interrupts, 1 + 4) << "a block of 164 at 8196 Hz lasts 20 ms";
}

TEST(SoundCard, HaltAndResetStopTheBlockWithoutAnInterrupt) {
  for (const bool by_reset : {false, true}) {
    Machine machine({});
    int interrupts = 0;
    const auto handler = testing::hook_vector(machine, 0x0F, [&](Registers&) { ++interrupts; });
    testing::unmask_irq(machine, SoundCard::kDefaultIrq);
    const Ticks start = start_playing(machine, 328, 195);
    // Half-way through the 20 ms block; the later wait goes well past the point where it would
    // have ended.
    machine.idle_until(start + ticks_from_ms(10));
    if (by_reset) {
      reset_dsp(machine);
    } else {
      write_dsp(machine, dsp_command::kHalt);
    }
    machine.idle_until(start + ticks_from_ms(60));
    EXPECT_EQ(interrupts, 0) << (by_reset ? "reset" : "D0h");
    EXPECT_FALSE(machine.sound_card()->playing());
  }
}

}  // namespace
}  // namespace trelk
