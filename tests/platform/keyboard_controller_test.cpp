/*
 * Plays key scripts into an emulated keyboard controller and records which bytes an INT 9 handler
 * takes, and when. A byte goes from the controller's queue into the latch at port 60h and raises
 * IRQ 1; the handler reads it, acknowledges it and ends the interrupt, and then the next byte can
 * come. The tests check the scan codes, the spacing of the bytes, what holds them back and the
 * automatic repeat. Time passes just as far as idle_until lets it.
 */
#include "platform/keyboard_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::end_of_interrupt;
using testing::hook_vector;
using testing::seconds;

// A handler on INT 9 as the program's: take the byte, acknowledge it, end the interrupt.
struct RawKeyboard {
  // The handler captures this object's address, so a RawKeyboard must stay where it was built. As
  // the last member, handler is set up after the vectors it fills and is released before them.
  explicit RawKeyboard(Machine& m)
      : machine(m), handler(hook_vector(m, 0x09, [this](Registers&) {
          // The time is noted before the byte is taken, so the cost of the port accesses does not
          // enter into it.
          times.push_back(machine.now());
          bytes.push_back(testing::take_keyboard_byte(machine));
          end_of_interrupt(machine);
        })) {}
  Machine& machine;
  std::vector<std::uint8_t> bytes;
  std::vector<Ticks> times;
  RoutineHandle handler;
};

// What the handler took for a script, played until `until`.
std::vector<std::uint8_t> bytes_taken(const char* script, Ticks until) {
  // A new machine for each script, so no held key or waiting byte carries over. The time given
  // must reach past the last event, or its bytes are missing from the result.
  Machine machine{MachineConfig{}};
  RawKeyboard keyboard(machine);
  testing::feed_script(machine, script);
  machine.idle_until(until);
  return keyboard.bytes;
}

TEST(KeyboardController, Int9HandlerSeesRawMakeAndBreakCodes) {
  struct Case {
    const char* script;
    std::vector<std::uint8_t> bytes;
  };
  // A break code is the make code with bit 7 set, 1E to 9E, and an extended key sends E0 before
  // both. Pause sends its whole sequence on the press and nothing on release; with Ctrl down it
  // becomes E0 46. In the last script each tap is held for 40 ms, so F12 is released at 50 ms,
  // after Delete went down at 20 ms.
  const Case cases[] = {
      {"10 tap A", {0x1E, 0x9E}},
      {"10 tap Up", {0xE0, 0x48, 0xE0, 0xC8}},
      {"10 down RightCtrl\n90 up RightCtrl", {0xE0, 0x1D, 0xE0, 0x9D}},
      {"10 down LeftAlt\n20 down Q\n30 up Q\n40 up LeftAlt", {0x38, 0x10, 0x90, 0xB8}},
      {"10 type Hi", {0x2A, 0x23, 0xA3, 0xAA, 0x17, 0x97}},
      {"10 tap Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"10 down LeftCtrl\n20 tap Pause\n90 up LeftCtrl", {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
      {"10 tap F12\n20 tap Delete", {0x58, 0xE0, 0x53, 0xD8, 0xE0, 0xD3}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_taken(c.script, seconds(1)), c.bytes) << c.script;
}

TEST(KeyboardController, BytesComeAtTheirTimesOneTransferApart) {
  Machine machine{MachineConfig{}};
  RawKeyboard keyboard(machine);
  testing::feed_script(machine, "250 tap Home");
  machine.idle_until(seconds(1));
  ASSERT_EQ(keyboard.times.size(), 4u);
  EXPECT_EQ(keyboard.times[0], ticks_from_ms(250));
  // The second byte cannot come sooner than one transfer time. The 50 us on top leave room for the
  // handler's own work between the two.
  EXPECT_GE(keyboard.times[1] - keyboard.times[0], KeyboardController::kByteTime);
  EXPECT_LT(keyboard.times[1] - keyboard.times[0], KeyboardController::kByteTime + ticks_from_us(50));
  EXPECT_EQ(keyboard.times[2], ticks_from_ms(290));
}

TEST(KeyboardController, NextByteWaitsForTheAcknowledge) {
  Machine machine{MachineConfig{}};
  std::vector<std::uint8_t> bytes;
  bool acknowledge = false;
  const auto handler = hook_vector(machine, 0x09, [&](Registers&) {
    // Until the flag is set the handler reads the port without acknowledging, which leaves the
    // byte in the latch and the 9E in the queue.
    bytes.push_back(acknowledge ? testing::take_keyboard_byte(machine) : machine.in8(0x60));
    end_of_interrupt(machine);
  });
  machine.keyboard().feed(0, 0x1E);
  machine.keyboard().feed(0, 0x9E);
  machine.idle_until(seconds(1));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x1E}));
  EXPECT_EQ(machine.in8(0x60), 0x1E) << "the byte stays in the latch";
  EXPECT_EQ(machine.keyboard().pending(), 1u);

  acknowledge = true;
  // Called from outside the handler, this acknowledges the 1E without recording it a second time.
  // The flag is already set, so the handler takes the 9E properly when it arrives.
  testing::take_keyboard_byte(machine);
  machine.idle_until(seconds(2));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x1E, 0x9E}));
}

TEST(KeyboardController, MaskedIrq1HoldsTheByteUntilUnmasked) {
  Machine machine{MachineConfig{}};
  RawKeyboard keyboard(machine);
  const std::uint8_t mask = machine.in8(0x21);
  // Setting bit 1 closes IRQ 1 and leaves the other lines as they were. The old mask is put back
  // later, when the make code is delivered first and the break code after it.
  machine.out8(0x21, mask | 0b10);
  testing::feed_script(machine, "10 tap Esc");
  machine.idle_until(seconds(1));
  EXPECT_TRUE(keyboard.bytes.empty());
  machine.out8(0x21, mask);
  machine.idle_until(seconds(2));
  EXPECT_EQ(keyboard.bytes, (std::vector<std::uint8_t>{0x01, 0x81}));
}

TEST(KeyboardController, HeldKeyRepeatsAfterHalfASecond10Point9TimesASecond) {
  Machine machine{MachineConfig{}};
  RawKeyboard keyboard(machine);
  // Held 1.5 s: repeats at 500 ms + n x 1/10.9 s while n x 91.7 ms < 1000 ms, so 11 of them.
  testing::feed_script(machine, "100 down A\n1600 up A");
  machine.idle_until(seconds(2));
  // The 12 are the first press and the 11 repeats, followed by the break code.
  std::vector<std::uint8_t> expected(12, 0x1E);
  expected.push_back(0x9E);
  EXPECT_EQ(keyboard.bytes, expected);
  ASSERT_EQ(keyboard.times.size(), expected.size());
  EXPECT_EQ(keyboard.times[0], ticks_from_ms(100));
  EXPECT_EQ(keyboard.times[1], ticks_from_ms(600));
  // Index 1 is the first repeat, at 600 ms, so index 11 comes ten intervals later. An interval is
  // 10/109 of a second, and multiplying before dividing keeps the sum in whole ticks without
  // rounding each interval.
  EXPECT_EQ(keyboard.times[11], ticks_from_ms(600) + 10 * kTicksPerSecond * 10 / 109);
}

TEST(KeyboardController, OnlyTheKeyPressedLastRepeats) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::uint8_t> bytes;
  };
  // A repeat is due 500 ms after the press and then about every 91.7 ms. B, pressed at 300 ms,
  // repeats at 800 and is released at 850, before the next one at 892, hence a single repeat. A
  // press of B ends A's repeating for good, even though A is still down.
  const Case cases[] = {
      {"released before the delay", "0 down A\n499 up A", {0x1E, 0x9E}},
      {"a second key takes the repeat over",
       "0 down A\n300 down B\n850 up B\n900 up A",
       {0x1E, 0x30, 0x30, 0xB0, 0x9E}},
      {"releasing the older key keeps the newer one repeating",
       "0 down A\n300 down B\n400 up A\n850 up B",
       {0x1E, 0x30, 0x9E, 0x30, 0xB0}},
      {"an extended key repeats with its prefix", "0 down Up\n550 up Up", {0xE0, 0x48, 0xE0, 0x48, 0xE0, 0xC8}},
      {"Pause does not repeat",
       "0 tap Pause\n0 down Pause",
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_taken(c.script, seconds(2)), c.bytes) << c.what;
}

}  // namespace
}  // namespace trelk
