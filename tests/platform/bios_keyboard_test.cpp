/*
 * Feeds timed key scripts and raw scan bytes to a bare machine and checks what its BIOS makes of
 * them: key words, the flag byte, the break flag and the tick count. Input is queued first;
 * nothing happens to it until idle_until or an INT 16h call lets the machine's clock run, and then
 * the results are read. A key word holds the scan code in its high byte and the character in its
 * low byte, so 1E61h is key 1Eh giving "a".
 */
#include "platform/bios_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "platform/bios_key_table.h"
#include "platform/machine.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::drain_bios_keys;
using testing::feed_script;
using testing::seconds;
using Words = std::vector<std::uint16_t>;

// Calls the BIOS with the function in AH and gives back the registers as the handler left them.
// The tests use 00h to wait for a key and take it, 01h to look without taking, and 02h for the
// flag byte.
Registers int16(Machine& machine, std::uint8_t function) {
  Registers regs;
  regs.set_ah(function);
  machine.int86(0x16, regs);
  return regs;
}

// "tap" presses the bare key, so A gives 61h, while "type" adds the Shift a character needs and
// gives 41h. Modifiers tapped alone put no word in the buffer.
TEST(BiosKeyboard, ScriptedKeysArriveAsTheirCharacters) {
  struct Case {
    const char* script;
    Words words;
  };
  const Case cases[] = {
      {"10 tap A", {0x1E61}},
      {"10 type A", {0x1E41}},
      {"10 type Hello", {0x2348, 0x1265, 0x266C, 0x266C, 0x186F}},
      {"10 down RightShift\n20 tap Z\n100 up RightShift\n200 tap Z", {0x2C5A, 0x2C7A}},
      {"10 type a_* 7!", {0x1E61, 0x0C5F, 0x092A, 0x3920, 0x0837, 0x0221}},
      {"10 tap Up\n100 tap Left\n200 tap PageDown", {0x4800, 0x4B00, 0x5100}},
      {"10 tap F1\n100 tap F12\n200 tap Esc", {0x3B00, 0x8600, 0x011B}},
      {"10 tap Enter\n100 tap Backspace\n200 tap Tab", {0x1C0D, 0x0E08, 0x0F09}},
      {"10 down LeftCtrl\n20 tap C\n100 up LeftCtrl", {0x2E03}},
      {"10 down RightAlt\n20 tap X\n100 up RightAlt\n200 tap X", {0x2D00, 0x2D78}},
      {"10 down LeftShift\n20 tap F1\n100 up LeftShift", {0x5400}},
      {"10 tap LeftShift\n100 tap LeftAlt\n200 tap RightCtrl", {}},
  };
  for (const Case& c : cases) {
    Machine machine{MachineConfig{}};
    feed_script(machine, c.script);
    machine.idle_until(seconds(2));
    EXPECT_EQ(drain_bios_keys(machine), c.words) << c.script;
    // The low four bits are the two Shifts, Ctrl and Alt; the lock bits above them are masked off.
    EXPECT_EQ(machine.memory().read8(bios_data::kKeyboardFlags) & 0x0F, 0) << c.script << ": all released";
  }
}

TEST(BiosKeyboard, CtrlBreakEmptiesTheBufferAndCallsInt1B) {
  Machine machine{MachineConfig{}};
  int breaks = 0;
  const auto handler = testing::hook_vector(machine, 0x1B, [&](Registers&) { ++breaks; });
  feed_script(machine, "10 type ab\n400 down LeftCtrl\n420 tap Pause\n500 up LeftCtrl");
  machine.idle_until(seconds(1));
  EXPECT_EQ(breaks, 1);
  // The BIOS marks a break in bit 7 of this byte.
  EXPECT_EQ(machine.memory().read8(bios_data::kBreakFlag) & 0x80, 0x80);
  EXPECT_EQ(drain_bios_keys(machine), Words{0x0000}) << "the typed keys are gone; 0000h marks the break";
}

TEST(BiosKeyboard, FlagByteFollowsShiftCtrlAltAndCapsLock) {
  Machine machine{MachineConfig{}};
  const auto flags = [&] { return int16(machine, 0x02).al(); };
  KeyboardController& keyboard = machine.keyboard();
  keyboard.feed(ticks_from_ms(10), 0x2A);  // left Shift down
  keyboard.feed(ticks_from_ms(20), 0xE0);  // right Ctrl down
  keyboard.feed(ticks_from_ms(20), 0x1D);
  keyboard.feed(ticks_from_ms(30), 0x38);  // left Alt down
  keyboard.feed(ticks_from_ms(40), 0x1D);  // left Ctrl down too
  machine.idle_until(ticks_from_ms(100));
  EXPECT_EQ(flags(), key_flag::kLeftShift | key_flag::kCtrl | key_flag::kAlt);
  // Both Ctrl keys share one bit here, so the handler has to track them apart: this release must
  // leave the bit set until the plain 9Dh further down.
  keyboard.feed(ticks_from_ms(110), 0xE0);  // right Ctrl up: left still holds Ctrl
  keyboard.feed(ticks_from_ms(110), 0x9D);
  keyboard.feed(ticks_from_ms(120), 0xAA);  // Shift up
  keyboard.feed(ticks_from_ms(120), 0xB8);  // Alt up
  machine.idle_until(ticks_from_ms(200));
  EXPECT_EQ(flags(), key_flag::kCtrl);
  keyboard.feed(ticks_from_ms(210), 0x9D);
  for (int i = 0; i < 3; ++i) keyboard.feed(ticks_from_ms(220), 0x3A);  // Caps Lock, repeating
  keyboard.feed(ticks_from_ms(230), 0xBA);
  keyboard.feed(ticks_from_ms(240), 0x1E);  // a
  keyboard.feed(ticks_from_ms(250), 0x2A);
  keyboard.feed(ticks_from_ms(260), 0x1E);  // Shift+a
  keyboard.feed(ticks_from_ms(270), 0xAA);
  machine.idle_until(ticks_from_ms(400));
  EXPECT_EQ(flags(), key_flag::kCapsLock) << "one toggle for a held Caps Lock";
  // Caps Lock alone gives A; Shift on top of it turns the letter back to a.
  EXPECT_EQ(drain_bios_keys(machine), (Words{0x1E41, 0x1E61}));
}

TEST(BiosKeyboard, IgnoresFakeShiftsAndOverruns) {
  Machine machine{MachineConfig{}};
  // E0h 2Ah and E0h AAh are the fake Shifts sent around a separate cursor key, here Up, and FFh is
  // the overrun. If the fake Shift counted as held, the 1Eh that follows would give 1E41h instead
  // of 1E61h.
  for (const std::uint8_t byte : {0xE0, 0x2A, 0xE0, 0x48, 0xFF, 0x1E, 0xE0, 0xC8, 0xE0, 0xAA}) {
    machine.keyboard().feed(0, byte);
  }
  machine.idle_until(seconds(1));
  EXPECT_EQ(drain_bios_keys(machine), (Words{0x4800, 0x1E61}));
  EXPECT_EQ(int16(machine, 0x02).al(), 0);
}

TEST(BiosKeyboard, FullBufferDropsFurtherKeys) {
  Machine machine{MachineConfig{}};
  // Twenty letters for fifteen places: p to t are lost, and the keys already waiting are not
  // overwritten.
  feed_script(machine, "0 type abcdefghijklmnopqrst");
  machine.idle_until(seconds(5));
  const Words words = drain_bios_keys(machine);
  ASSERT_EQ(words.size(), 15u) << "16 slots, one always free";
  EXPECT_EQ(words.back(), 0x186F) << "the 15th key, o";
}

TEST(BiosKeyboard, WaitingForAKeyJumpsToItsTime) {
  Machine machine{MachineConfig{}};
  feed_script(machine, "1500 tap K");
  const Registers key = int16(machine, 0x00);
  EXPECT_EQ(key.ax, 0x256B);
  EXPECT_GE(machine.now(), ticks_from_ms(1500));
  EXPECT_LT(machine.now(), ticks_from_ms(1501));
  // A BIOS tick lasts about 54.9 ms, and 1500 / 54.9 is about 27.3.
  EXPECT_EQ(machine.memory().read32(bios_data::kTickCount), 27u) << "the BIOS ticked all along";
}

TEST(BiosKeyboard, PollThatFindsNothingMovesToTheNextEvent) {
  Machine machine{MachineConfig{}};
  feed_script(machine, "20 tap J");
  // The zero flag means no key is waiting. An empty poll has to move the clock, or the loop below
  // would never reach the key at 20 ms.
  Registers poll = int16(machine, 0x01);
  EXPECT_TRUE(poll.zero);
  EXPECT_GT(machine.now(), ticks_from_us(10)) << "the clock moved on";
  while (poll.zero) poll = int16(machine, 0x01);
  EXPECT_EQ(poll.ax, 0x246A);
  EXPECT_GE(machine.now(), ticks_from_ms(20));
  EXPECT_LT(machine.now(), ticks_from_ms(21)) << "the polls went no further than the key's byte";
  EXPECT_EQ(int16(machine, 0x00).ax, 0x246A) << "function 1 left it in the buffer";
  EXPECT_TRUE(int16(machine, 0x01).zero);
}

TEST(BiosKeyboard, PauseHoldsTheMachineInInt9UntilTheNextKey) {
  Machine machine{MachineConfig{}};
  feed_script(machine, "100 tap Pause\n2000 tap A\n3000 tap B");
  bool reached = false;
  machine.scheduler().schedule(ticks_from_ms(1000), [&] { reached = true; });
  // The main program asks for the time at 500 ms: it gets control back only after the pause.
  machine.idle_until(ticks_from_ms(500));
  EXPECT_TRUE(reached);
  EXPECT_GE(machine.now(), ticks_from_ms(2000));
  EXPECT_GE(machine.memory().read32(bios_data::kTickCount), 36u) << "the timer runs during the pause";
  machine.idle_until(seconds(4));
  EXPECT_EQ(drain_bios_keys(machine), Words{0x3062}) << "the key that ends the pause is dropped";
}

TEST(BiosKeyboard, AnyKeyPressedEndsThePauseModifiersToo) {
  struct Case {
    const char* key;  // pressed at 2000 ms, released at 2300 ms, before it repeats
    Words after;      // what a B at 3000 ms gives with the key up again
  };
  // The key that ends the pause gives no word but still changes the modifier state: Caps Lock
  // stays on, so its B is a capital, 3042h. The others leave a small b, which also shows that the
  // Shift released during the pause was not kept as held.
  const Case cases[] = {
      {"A", {0x3062}},          {"F1", {0x3062}},       {"Up", {0x3062}},        {"LeftShift", {0x3062}},
      {"RightShift", {0x3062}}, {"LeftCtrl", {0x3062}}, {"RightCtrl", {0x3062}}, {"LeftAlt", {0x3062}},
      {"RightAlt", {0x3062}},   {"CapsLock", {0x3042}}, {"Pause", {0x3062}},
  };
  for (const Case& c : cases) {
    Machine machine{MachineConfig{}};
    // A release during the pause (of Shift, held from before it) is no key pressed.
    feed_script(machine, std::string("50 down LeftShift\n100 tap Pause\n400 up LeftShift\n2000 down ") + c.key +
                             "\n2300 up " + c.key + "\n3000 tap B");
    machine.idle_until(ticks_from_ms(500));
    EXPECT_GE(machine.now(), ticks_from_ms(2000)) << c.key;
    // The press at 2000 ms must end the pause, not the release at 2300 ms.
    EXPECT_LT(machine.now(), ticks_from_ms(2010)) << c.key << ": the pause went on";
    machine.idle_until(seconds(4));
    EXPECT_EQ(drain_bios_keys(machine), c.after) << c.key;
    EXPECT_EQ(machine.memory().read8(bios_data::kKeyboardFlags) & 0x0F, 0) << c.key << ": a modifier left held";
  }
}

// A is tapped while the Shift that ended the pause is still down, so the word must be 1E41h, not
// 1E61h.
TEST(BiosKeyboard, ShiftThatEndsThePauseStillCountsAsHeld) {
  Machine machine{MachineConfig{}};
  feed_script(machine, "100 tap Pause\n2000 down LeftShift\n2100 tap A\n2200 up LeftShift");
  machine.idle_until(seconds(3));
  EXPECT_EQ(drain_bios_keys(machine), Words{0x1E41});
}

}  // namespace
}  // namespace trelk
