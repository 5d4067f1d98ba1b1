// The interrupt model: the 8259's priorities and in-service levels, handlers
// that enable interrupts and are interrupted in turn, and a handler that ends
// the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::end_of_interrupt;
using testing::hook_vector;
using testing::seconds;

constexpr std::uint16_t kMask = 0x21;
constexpr Ticks kFirstBiosTick = 65'536 * kTicksPerPitCount;

TEST(Interrupts, HandlerThatEnablesInterruptsIsInterruptedOnlyByHigherPriority) {
  Machine machine{MachineConfig{}};
  std::vector<std::string> log;
  machine.out8(kMask, 0);  // every line open
  const auto timer = hook_vector(machine, 0x08, [&](Registers&) {
    log.push_back("irq0");
    end_of_interrupt(machine);
  });
  const auto lower = hook_vector(machine, 0x0B, [&](Registers&) {
    log.push_back("irq3");
    end_of_interrupt(machine);
  });
  const auto keyboard = hook_vector(machine, 0x09, [&](Registers&) {
    log.push_back("irq1 in");
    machine.sti();
    machine.pic().raise(3);              // below IRQ 1: waits for its end of interrupt
    machine.idle_until(kFirstBiosTick);  // IRQ 0 comes in the middle
    log.push_back("irq1 out");
    machine.cli();
    end_of_interrupt(machine);
  });
  machine.pic().raise(1);
  machine.service();  // the next safe point takes IRQ 1, and IRQ 3 after it
  EXPECT_EQ(log, (std::vector<std::string>{"irq1 in", "irq0", "irq1 out", "irq3"}));
}

TEST(Interrupts, DeliveryFollowsPriorityAndInService) {
  struct Case {
    const char* what;
    std::uint8_t mask;
    std::uint8_t in_service;  // levels already in service, by IRQ number
    std::vector<int> raised;
    std::optional<std::uint8_t> vector;
  };
  const Case cases[] = {
      {"the lowest IRQ number wins", 0x00, 0, {7, 3, 1}, 0x09},
      {"a masked request waits", 0b0000'0010, 0, {1, 5}, 0x0D},
      {"nothing above what is in service", 0x00, 0b0000'0100, {3, 7}, std::nullopt},
      {"above what is in service goes through", 0x00, 0b0000'0100, {0, 3}, 0x08},
      {"the same level waits for its EOI", 0x00, 0b0000'0001, {0}, std::nullopt},
  };
  for (const Case& c : cases) {
    Machine machine{MachineConfig{}};
    Pic& pic = machine.pic();
    pic.out8(Pic::kMaskPort, 0);
    for (int irq = 0; irq < 8; ++irq) {
      if (c.in_service & (1 << irq)) {
        pic.raise(irq);
        ASSERT_TRUE(pic.acknowledge()) << c.what;
      }
    }
    pic.out8(Pic::kMaskPort, c.mask);
    for (const int irq : c.raised) pic.raise(irq);
    EXPECT_EQ(pic.acknowledge(), c.vector) << c.what;
  }
}

TEST(Interrupts, InitialisationWordsDoNotEndUpInTheMask) {
  Machine machine{MachineConfig{}};
  // ICW1 (edge, cascade, ICW4 needed), ICW2 (vector 08h), ICW3, ICW4, then OCW1.
  for (const std::uint8_t byte : {0x11, 0x08, 0x04, 0x01}) {
    machine.out8(static_cast<std::uint16_t>(byte == 0x11 ? 0x20 : 0x21), byte);
  }
  machine.out8(kMask, 0b1011'1000);
  EXPECT_EQ(machine.in8(kMask), 0b1011'1000);
  machine.pic().raise(1);
  EXPECT_EQ(machine.pic().acknowledge(), 0x09);
}

TEST(Interrupts, HandlerEndingTheProgramUnwindsWithExitStepsRunOnce) {
  Machine machine{MachineConfig{}};
  RunTime& rt = machine.run_time();
  int exit_steps = 0;
  rt.set_exit_step([&] { ++exit_steps; });
  // A timer handler that enables interrupts, inside which the keyboard handler ends the program.
  const auto keyboard = hook_vector(machine, 0x09, [&](Registers&) { rt.halt(255); });
  const auto timer = hook_vector(machine, 0x08, [&](Registers&) {
    end_of_interrupt(machine);
    machine.sti();
    machine.pic().raise(1);
    machine.idle_until(machine.now() + seconds(1));
  });
  int code = -1;
  try {
    machine.idle_until(seconds(60));
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 255);
  EXPECT_EQ(exit_steps, 1);
  EXPECT_TRUE(machine.cpu().interrupts_enabled()) << "each handler's IRET flag restored on the way out";
  EXPECT_LT(machine.now(), seconds(1));
}

TEST(Interrupts, SavedVectorPutBackRestoresTheSameRoutine) {
  Machine machine{MachineConfig{}};
  const FarPtr bios = machine.dos().get_vector(0x08);
  int ours = 0;
  {
    const auto handler = testing::count_timer_ticks(machine, ours);
    machine.idle_until(seconds(1));
    machine.dos().set_vector(0x08, bios);
  }
  const std::uint32_t before = machine.memory().read32(bios_data::kTickCount);
  machine.idle_until(seconds(2));
  EXPECT_EQ(ours, 18);
  EXPECT_EQ(machine.memory().read32(bios_data::kTickCount), before + 18) << "the BIOS counts again";
}

}  // namespace
}  // namespace trelk
