/*
 * Checks how ParagraphMemory takes blocks from the machine's heap and what it records in the
 * header, which lies in the paragraph just below the segment it returns. Sizes are read back from
 * that header and compared with the change in mem_avail. Requests that cannot be met either return
 * false or end the program, which the tests see as a ProgramExit with code 203.
 */
#include "support/paragraph_memory.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"
#include "platform/program_exit.h"

namespace trelk {
namespace {

MachineConfig small_heap() {
  MachineConfig config;
  // 32 KB is 32,768 bytes, so even one byte more than the free total fits in 16 bits.
  config.heap_kb = 32;  // so that all of it is within a 16-bit request
  return config;
}

// The machine must be declared first, since the memory is built from its parts.
struct Fixture {
  Machine machine{small_heap()};
  ParagraphMemory memory{machine.run_time(), machine.memory()};

  std::uint16_t recorded_size(std::uint16_t segment) {
    return machine.memory().read16({static_cast<std::uint16_t>(segment - 1), ParagraphMemory::kHeaderSize});
  }
};

TEST(ParagraphMemory, AllocRecordsTheReservedBlock) {
  Fixture f;
  *f.machine.run_time().heap().allocate(8);  // so that the next block starts at offset 8
  const std::uint32_t before = f.machine.run_time().mem_avail();
  const std::uint16_t s = f.memory.AllocParagraphs(26);
  // 26 paragraphs are 416 bytes, and the header adds 16.
  EXPECT_EQ(f.recorded_size(s), 432);
  EXPECT_EQ(before - f.machine.run_time().mem_avail(), 432u);
  const FarPtr header{static_cast<std::uint16_t>(s - 1), 0};
  // The header keeps the block's own address, offset at 10 and segment at 12.
  const FarPtr block{f.machine.memory().read16(header.plus(12)), f.machine.memory().read16(header.plus(10))};
  // If the block starts at 0x1008, the usable area starts at 0x1010 and the header paragraph at
  // 0x1000. Its pointer at 0x100A is then inside the block, and the area's end, 0x11B0, is below
  // the block's end, 0x11B8.
  EXPECT_LE(block.linear(), header.linear() + 10) << "the header lies inside the reserved block";
  EXPECT_GE(block.linear() + 432, std::uint32_t{s} * 16 + 26 * 16) << "and so does the usable area";
  f.memory.FreeParagraphs(s);
  EXPECT_EQ(f.machine.run_time().mem_avail(), before);
}

TEST(ParagraphMemory, TryAllocTestsTheTotalFree) {
  Fixture f;
  std::uint16_t s = 0;
  ASSERT_TRUE(f.memory.TryAllocParagraphs(s, 100));
  // This call counts in bytes and does not round up to paragraphs: 100 and 16 for the header.
  EXPECT_EQ(f.recorded_size(s), 116);
  const std::uint32_t free = f.machine.run_time().mem_avail();
  std::uint16_t untouched = 0xBEEF;
  // One byte more than is free gives a plain false: the segment variable keeps its value and
  // nothing is reserved.
  EXPECT_FALSE(f.memory.TryAllocParagraphs(untouched, static_cast<std::uint16_t>(free + 1)));
  EXPECT_EQ(untouched, 0xBEEF);
  EXPECT_EQ(f.machine.run_time().mem_avail(), free);
}

TEST(ParagraphMemory, NoRoomEndsTheProgramWith203AfterTheExitSteps) {
  MachineConfig config;
  config.heap_kb = 1;
  Machine machine(config);
  ParagraphMemory memory(machine.run_time(), machine.memory());
  bool exit_step_ran = false;
  machine.run_time().set_exit_step([&] { exit_step_ran = true; });
  std::uint16_t s = 0;
  // A request for exactly the free total passes the test against it, so the call does not return
  // false but goes on to a reservation that cannot succeed.
  try {
    // 1000 bytes are free in total, but the header makes the block too large.
    memory.TryAllocParagraphs(s, static_cast<std::uint16_t>(machine.run_time().mem_avail()));
    FAIL() << "no end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 203);
  }
  EXPECT_TRUE(exit_step_ran);
}

TEST(ParagraphMemory, ASizeThatWrapsInSixteenBitsEndsTheProgramWith203) {
  // The size with its header is counted in 16 bits: 4095 * 16 + 16 is 65,536 and wraps to 0, and
  // 65,535 + 16 wraps to 15. Going on with such a size would reserve far less than was asked for.
  struct Case {
    const char* what;
    std::function<void(ParagraphMemory&)> request;
  };
  std::uint16_t s = 0;
  const Case cases[] = {
      {"4095 paragraphs wrap to 0 bytes", [](ParagraphMemory& m) { m.AllocParagraphs(4095); }},
      {"4096 paragraphs wrap to 16 bytes", [](ParagraphMemory& m) { m.AllocParagraphs(4096); }},
      {"65535 paragraphs", [](ParagraphMemory& m) { m.AllocParagraphs(0xFFFF); }},
      {"65520 bytes wrap to 0", [&s](ParagraphMemory& m) { m.TryAllocParagraphs(s, 65520); }},
      {"65535 bytes wrap to 15", [&s](ParagraphMemory& m) { m.TryAllocParagraphs(s, 0xFFFF); }},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that one ended program does not affect the next.
    Machine machine{MachineConfig{}};  // room for any 16-bit request
    ParagraphMemory memory(machine.run_time(), machine.memory());
    const std::uint32_t free = machine.run_time().mem_avail();
    try {
      c.request(memory);
      ADD_FAILURE() << c.what << ": no end";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 203) << c.what;
    }
    EXPECT_EQ(machine.run_time().mem_avail(), free) << c.what << ": nothing reserved";
  }
  Machine machine{MachineConfig{}};
  ParagraphMemory memory(machine.run_time(), machine.memory());
  // The largest requests that do not wrap: 4094 * 16 + 16 is 65,520, and 65,519 + 16 is 65,535.
  const std::uint16_t largest = memory.AllocParagraphs(4094);
  EXPECT_EQ(machine.memory().read16({static_cast<std::uint16_t>(largest - 1), ParagraphMemory::kHeaderSize}), 65520);
  ASSERT_TRUE(memory.TryAllocParagraphs(s, 65519));
  EXPECT_EQ(machine.memory().read16({static_cast<std::uint16_t>(s - 1), ParagraphMemory::kHeaderSize}), 65535);
}

}  // namespace
}  // namespace trelk
