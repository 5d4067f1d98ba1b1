/*
 * Sets sticks and buttons on an emulated game port and reads them back through a counting loop on
 * the port, as a program would. The axes come back as numbers of port reads until a bit falls, so
 * the expected counts depend on emulated time, while the buttons are the upper four bits, low when
 * held. A machine without the port and a port without a stick have to look the same to that loop.
 */
#include "platform/game_port.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/device_programs.h"

namespace trelk {
namespace {

using testing::read_game_port;

MachineConfig with_joystick(bool fitted) {
  MachineConfig config;
  config.joystick = fitted;
  return config;
}

TEST(GamePort, CountsFollowTheStickAndThePortReadTime) {
  // A port read costs Machine::kPortCost (14 ticks, 0.978 us) and the first
  // read after the write takes the buttons: a one-shot of 24.2 us (full left)
  // to 1124.2 us (full right) is counted its length in reads, less 2.
  struct Case {
    const char* what;
    std::int16_t x, y;
    std::uint16_t count_x, count_y;
  };
  // Divided by the read time and rounded up, 24.2 us is 25 reads and 1124.2 us is 1150, which less
  // 2 gives 23 and 1148. The centre lies midway at 574.2 us: 588 reads, so 586.
  const Case cases[] = {
      {"centre", GamePort::kCentre, GamePort::kCentre, 586, 586},
      {"full left, centred up and down", GamePort::kFullLeft, GamePort::kCentre, 23, 586},
      {"full right and down", GamePort::kFullRight, GamePort::kFullRight, 1148, 1148},
  };
  for (const Case& c : cases) {
    Machine machine(with_joystick(true));
    machine.game_port()->set_axis(0, 0, c.x);
    machine.game_port()->set_axis(0, 1, c.y);
    const auto reading = read_game_port(machine);
    EXPECT_EQ(reading.x, c.count_x) << c.what;
    EXPECT_EQ(reading.y, c.count_y) << c.what;
    EXPECT_LE(reading.x, 2500) << c.what << ": the detection finds the stick";
    EXPECT_EQ(reading.buttons, 0xF0) << c.what << ": no button held";
  }
}

TEST(GamePort, WithNothingAttachedOrNoPortTheBitsNeverFall) {
  for (const bool fitted : {true, false}) {
    Machine machine(with_joystick(fitted));
    if (fitted) machine.game_port()->attach(0, false);
    const auto reading = read_game_port(machine);
    // The loop gives up at this count, far above the 2500 that detection accepts, so the program
    // concludes that there is no stick.
    EXPECT_EQ(reading.x, 15'536) << (fitted ? "nothing attached" : "no game port");
    EXPECT_EQ(reading.y, 15'536);
    EXPECT_EQ(reading.buttons, 0xF0);
  }
  Machine bare(with_joystick(false));
  // An absent port reads with all bits high, which leaves the axis bits set for good and the
  // buttons released.
  EXPECT_EQ(bare.in8(GamePort::kPort), 0xFF);
}

TEST(GamePort, HeldButtonsReadAsZeroBits) {
  Machine machine(with_joystick(true));
  machine.game_port()->set_button(0, 1, true);
  // Bits 4 and 5 are the first stick's buttons, bits 6 and 7 the second's. Button index 1 of stick
  // 0 clears bit 5.
  EXPECT_EQ(read_game_port(machine).buttons, 0b1101'0000) << "stick A button 2";
  machine.game_port()->set_button(0, 1, false);
  machine.game_port()->set_button(0, 0, true);
  machine.game_port()->set_button(1, 0, true);
  EXPECT_EQ(read_game_port(machine).buttons, 0b1010'0000) << "the machine's port has both sticks";
  // The button is still set as held, but detaching the stick lifts bit 6 again.
  machine.game_port()->attach(1, false);
  EXPECT_EQ(read_game_port(machine).buttons, 0b1110'0000) << "stick B holds nothing while not attached";
}

}  // namespace
}  // namespace trelk
