// The keyboard unit on a bare machine: the key-state table as bytes arrive on
// port 60h, install and restore around the BIOS handler, and Alt+Q.
#include "input/keyboard_unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data.h"
#include "platform/program_exit.h"
#include "support/message_end.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::drain_bios_keys;
using testing::feed_script;

struct KeyboardRig {
  KeyboardRig() {
    machine.run_time().set_exit_step([this] { ++exit_steps; });
  }
  // Feeds the bytes one after the other and lets the handler take them all.
  void send(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) machine.keyboard().feed(machine.now(), b);
    settle();
  }
  void settle() { machine.idle_until(machine.now() + ticks_from_ms(5) + KeyboardController::kByteTime * 400); }
  // Runs `script` from now; the exit code if the program ended.
  std::optional<std::uint8_t> play(std::string_view script) {
    try {
      feed_script(machine, script);
      machine.idle_until(ticks_from_ms(1000));
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }
  Machine machine{MachineConfig{}};
  KeyboardUnit keyboard{machine};
  int exit_steps = 0;
};

std::vector<std::uint8_t> repeated(std::uint8_t byte, int n) { return std::vector<std::uint8_t>(n, byte); }

TEST(KeyboardUnit, TableCountsMakeCodesAndClearsOnBreak) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint8_t entry;  // of the key sent
    std::uint8_t value;
    std::uint8_t last_scan;
  };
  std::vector<std::uint8_t> wrap = repeated(0x1E, 256);
  std::vector<std::uint8_t> wrap_more = repeated(0x1E, 257);
  std::vector<std::uint8_t> wrap_release = repeated(0x1E, 300);
  wrap_release.push_back(0x9E);
  const Case cases[] = {
      {"a press", {0x1E}, 0x1E, 1, 0x1E},
      {"press and release", {0x1E, 0x9E}, 0x1E, 0, 0x9E},
      {"two repeats", {0x1E, 0x1E, 0x1E}, 0x1E, 3, 0x1E},
      {"255 makes", repeated(0x1E, 255), 0x1E, 255, 0x1E},
      {"256 makes wrap to 128", wrap, 0x1E, 128, 0x1E},
      {"257 makes", wrap_more, 0x1E, 129, 0x1E},
      {"release after the wrap", wrap_release, 0x1E, 0, 0x9E},
      {"right Ctrl as left Ctrl", {0xE0, 0x1D}, 0x1D, 1, 0x1D},
      {"right Ctrl released", {0xE0, 0x1D, 0xE0, 0x9D}, 0x1D, 0, 0x9D},
      {"right Alt as left Alt", {0xE0, 0x38}, 0x38, 1, 0x38},
      {"FFh changes nothing", {0x1E, 0xFF}, 0x1E, 1, 0x1E},
      {"FFh alone", {0xFF}, 0x7F, 0, 0x00},
      {"E0h alone", {0xE0}, 0x60, 0, 0x00},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    rig.keyboard.InstallKeyboardHandler();
    rig.send(c.bytes);
    EXPECT_EQ(rig.keyboard.KeyStateTable[c.entry], c.value) << c.what;
    EXPECT_EQ(rig.keyboard.LastScanCode, c.last_scan) << c.what;
    for (int k = 0; k < 256; ++k) {
      if (k == c.entry) continue;
      ASSERT_EQ(rig.keyboard.KeyStateTable[k], 0) << c.what << ": entry " << k;
    }
    EXPECT_TRUE(drain_bios_keys(rig.machine).empty()) << c.what << ": the BIOS saw a key";
    EXPECT_EQ(rig.machine.pic().in_service(), 0) << c.what << ": no end of interrupt";
  }
}

TEST(KeyboardUnit, AltWithQEndsTheProgramInEitherOrderWithEitherAlt) {
  const char* scripts[] = {
      "0 down LeftAlt\n50 down Q",
      "0 down Q\n50 down LeftAlt",
      "0 down RightAlt\n50 down Q",
      "0 down Q\n50 down RightAlt",
  };
  for (const char* script : scripts) {
    KeyboardRig rig;
    rig.keyboard.InstallKeyboardHandler();
    EXPECT_EQ(rig.play(script), std::optional<std::uint8_t>(255)) << script;
    EXPECT_EQ(rig.exit_steps, 1) << script;
    EXPECT_TRUE(testing::shows_message(rig.machine, KeyboardUnit::kEmergencyMessage)) << script;
    EXPECT_EQ(rig.machine.now() / ticks_from_ms(50), 1) << script << ": ended on the second key";
    // A PC whose IRQ 1 stays in service after the exit has a dead keyboard.
    EXPECT_EQ(rig.machine.pic().in_service(), 0) << script << ": no end of interrupt before the exit";
  }
}

TEST(KeyboardUnit, AltWithQWhileTheBiosHasTheKeyboardIsJustTwoKeys) {
  KeyboardRig rig;
  rig.keyboard.InstallKeyboardHandler();
  rig.keyboard.RestoreKeyboardHandler();
  EXPECT_EQ(rig.play("0 down LeftAlt\n50 down Q\n100 up Q\n150 up LeftAlt"), std::nullopt);
  EXPECT_EQ(rig.exit_steps, 0);
  // Alt+Q reaches the BIOS as a key: scan code 10h, character 0.
  EXPECT_EQ(drain_bios_keys(rig.machine), std::vector<std::uint16_t>{0x1000});
}

TEST(KeyboardUnit, InstallStartsEveryKeyUpAndRestorePutsTheBiosBack) {
  KeyboardRig rig;
  const FarPtr bios = rig.machine.cpu().vector(KeyboardUnit::kKeyboardVector);
  Memory& memory = rig.machine.memory();
  // Caps Lock and Num Lock on, A held, then both Shifts, Ctrl and Alt held, all through the BIOS.
  rig.send({0x3A, 0xBA, 0x45, 0xC5, 0x1E, 0x36, 0x2A, 0x1D, 0x38});
  ASSERT_EQ(memory.read8(bios_data::kKeyboardFlags), 0b0110'1111);

  rig.keyboard.InstallKeyboardHandler();
  EXPECT_NE(rig.machine.cpu().vector(KeyboardUnit::kKeyboardVector), bios);
  EXPECT_TRUE(drain_bios_keys(rig.machine).empty());
  EXPECT_EQ(memory.read8(bios_data::kKeyboardFlags), 0b0110'0000) << "Shift, Ctrl and Alt cleared, the locks kept";
  EXPECT_EQ(rig.keyboard.KeyStateTable[0x1E], 0) << "held before the install";
  rig.send({0x1E});  // a typematic repeat
  EXPECT_EQ(rig.keyboard.KeyStateTable[0x1E], 1);

  rig.keyboard.RestoreKeyboardHandler();
  EXPECT_EQ(rig.machine.cpu().vector(KeyboardUnit::kKeyboardVector), bios);
  rig.send({0x30});
  EXPECT_EQ(rig.keyboard.KeyStateTable[0x1E], 1) << "the table keeps its values";
  EXPECT_EQ(rig.keyboard.KeyStateTable[0x30], 0);
  EXPECT_EQ(drain_bios_keys(rig.machine), std::vector<std::uint16_t>{0x3042})
      << "B with Caps Lock and no stale modifier, through the BIOS";
}

}  // namespace
}  // namespace trelk
