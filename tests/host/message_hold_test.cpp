/*
 * Checks which endings of a program have their message held and what releases the hold. Scripted
 * input is queued before the machine's clock moves, so the time at which the hold returns shows
 * which event ended it.
 */
#include "host/message_hold.h"

#include <gtest/gtest.h>

#include <string>

#include "host/key_script.h"
#include "support/native_program.h"

namespace trelk {
namespace {

MachineConfig with_devices() {
  MachineConfig config;
  config.joystick = true;
  config.mouse = true;
  return config;
}

// Returns void because ASSERT_FALSE returns from the function it stands in: a bad script ends this
// helper, not the test that called it.
void play(MachineInput& input, const std::string& text) {
  const KeyScript script = parse_key_script(text);
  ASSERT_FALSE(script.error) << text;
  play_script(input, script);
}

TEST(MessageHold, EndsAtTheFirstKeyOrButtonAfterItBeganAndNotBefore) {
  struct Case {
    const char* what;
    const char* answer;  // at 3000 ms
  };
  const Case cases[] = {
      {"a key", "3000 tap Space\n"},
      {"a letter after a modifier, which types nothing", "2000 tap LeftShift\n3000 tap A\n"},
      {"a game-port button", "3000 button 2 down\n"},
      {"a mouse button", "3000 mouse buttons left\n"},
  };
  for (const Case& c : cases) {
    Machine machine(with_devices());
    MachineInput input(machine);
    play(input, "10 tap Q\n");  // typed before the message came
    play(input, c.answer);
    // Runs past Q at 10 ms. A hold ended by that key would return near 1000 ms, one ended by
    // LeftShift near 2000 ms, and both fail the 3000 ms bound.
    machine.idle_until(ticks_from_ms(1000));
    hold_message(machine);
    EXPECT_GE(machine.now(), ticks_from_ms(3000)) << c.what;
    EXPECT_LT(machine.now(), ticks_from_ms(3100)) << c.what;
  }
}

TEST(MessageHold, OnlyAnEndOtherThanTheTablesWithSomethingToReadIsHeld) {
  Machine machine({});
  EXPECT_FALSE(ended_with_message(machine, 255, false)) << "an empty text screen: -RUN missing";
  EXPECT_TRUE(ended_with_message(machine, 203, true)) << "the run time's message on standard error";
  EXPECT_FALSE(ended_with_message(machine, 0, true)) << "a failed save's line, and the table shown";
  // Code 255 was refused above on the empty screen; this text alone turns the answer, while 10 is
  // refused even with it.
  machine.text_screen().put("Aborted: (255) File not found in bank: TRELK1.JFT", TextScreen::kDefaultAttribute);
  EXPECT_TRUE(ended_with_message(machine, 255, false));
  EXPECT_FALSE(ended_with_message(machine, 10, false));
}

}  // namespace
}  // namespace trelk
