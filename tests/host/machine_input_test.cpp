// The machine's one way in for input: each kind of event reaches its device;
// one sent while the machine works at a time takes effect on the next tick,
// before what the machine itself scheduled there, as the same event sent
// ahead for that tick does in a replay; the listener hears each with its time.
#include "host/machine_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interrupt_numbers.h"
#include "support/native_program.h"

namespace trelk {
namespace {

constexpr Key kA{0x1E, false, false};

MachineConfig with_devices() {
  MachineConfig config;
  config.joystick = true;
  config.mouse = true;
  return config;
}

// What happened at which tick: the input's events as the listener hears them, and the machine's own.
std::vector<std::string> order_at_a_tick(bool replay) {
  const Ticks tick = ticks_from_ms(10);
  Machine machine(with_devices());
  MachineInput input(machine);
  std::vector<std::string> seen;
  input.set_listener([&](const TimedInput& event) { seen.push_back("input at " + std::to_string(event.at)); });
  if (replay) input.send_at(tick + 1, MouseMove{1, 0});
  machine.scheduler().schedule(tick + 1, [&] { seen.push_back("machine at " + std::to_string(machine.now())); });
  machine.idle_until(tick);
  if (!replay) input.send(MouseMove{1, 0});
  machine.idle_until(tick + 100);
  return seen;
}

TEST(MachineInput, AnEventTakesEffectAtTheNextTickBeforeTheMachinesOwnAsItsReplayDoes) {
  const std::string tick = std::to_string(ticks_from_ms(10) + 1);
  const std::vector<std::string> expected{"input at " + tick, "machine at " + tick};
  EXPECT_EQ(order_at_a_tick(false), expected) << "sent while the machine works";
  EXPECT_EQ(order_at_a_tick(true), expected) << "sent ahead for its tick";
}

TEST(MachineInput, EventsTakeEffectInOrderOfTimeThenOfSendingAndAPastOneAtOnce) {
  Machine machine(with_devices());
  MachineInput input(machine);
  std::vector<TimedInput> heard;
  input.set_listener([&](const TimedInput& event) { heard.push_back(event); });
  machine.idle_until(ticks_from_ms(5));
  const Ticks now = machine.now();
  input.send_at(now + 300, MouseMove{3, 0});
  input.send_at(now + 200, MouseMove{1, 0});
  input.send_at(now + 300, MouseMove{4, 0});
  input.send_at(0, MouseMove{0, 0});
  machine.idle_until(now + 1000);
  EXPECT_EQ(heard, (std::vector<TimedInput>{{now, MouseMove{0, 0}},
                                            {now + 200, MouseMove{1, 0}},
                                            {now + 300, MouseMove{3, 0}},
                                            {now + 300, MouseMove{4, 0}}}));
  input.set_listener({});
  input.send(MouseMove{1, 1});
  machine.idle_until(now + 2000);
  EXPECT_EQ(heard.size(), 4u) << "no listener, nobody told";
}

TEST(MachineInput, EachKindOfEventReachesItsDevice) {
  Machine machine(with_devices());
  MachineInput input(machine);
  Registers reset;
  reset.ax = mouse_function::kReset;
  machine.int86(kMouseInterrupt, reset);
  const int x = machine.mouse()->x();

  input.send(KeyChange{kA, true});
  input.send(ButtonChange{3, true});
  input.send(MouseMove{16, 0});
  input.send(MouseButtons{0b011});
  machine.idle_until(machine.now() + ticks_from_ms(50));
  EXPECT_EQ(testing::drain_bios_keys(machine), (std::vector<std::uint16_t>{0x1E61})) << "the key";
  EXPECT_EQ(machine.game_port()->in8(GamePort::kPort) & 0xF0, 0x70) << "stick B's second button held";
  EXPECT_GT(machine.mouse()->x(), x) << "the mouse moved right";
  Registers buttons;
  buttons.ax = mouse_function::kPositionAndButtons;
  machine.int86(kMouseInterrupt, buttons);
  EXPECT_EQ(buttons.bx, 0b011) << "the mouse buttons";

  // Each axis moved to its end stays high the longest after the port's one-shots start.
  for (int axis = 0; axis < GamePort::kSticks * GamePort::kAxes; ++axis) {
    for (int other = 0; other < GamePort::kSticks * GamePort::kAxes; ++other) {
      input.send(AxisMove{other, other == axis ? GamePort::kFullRight : GamePort::kCentre});
    }
    machine.idle_until(machine.now() + 2);
    machine.game_port()->out8(GamePort::kPort, 0);
    machine.idle_until(machine.now() + GamePort::one_shot_ticks(GamePort::kCentre));
    EXPECT_EQ(machine.game_port()->in8(GamePort::kPort) & 0x0F, 1 << axis) << "axis " << axis;
  }
}

}  // namespace
}  // namespace trelk
