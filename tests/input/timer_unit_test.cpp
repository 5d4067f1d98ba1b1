// The timer unit with the input and joystick units on a bare machine: the
// rate, the chained system handler, the tick counter, the busy guard, the
// joystick detection and the way back at the end.
#include "input/timer_unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/program_exit.h"
#include "support/counting_game_port.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::CountingGamePort;
using testing::hook_vector;
using testing::seconds;

// Counts the tone steps and notes that count at each sequence step, which shows their order;
// on_tone lets a test run code inside a tick.
struct Effects final : EffectTicks {
  void EffectToneTick() override {
    ++tone;
    if (on_tone) on_tone();
  }
  void EffectSequenceTick() override { sequence.push_back(tone); }
  int tone = 0;
  std::vector<int> sequence;  // the tone steps before each sequence step
  std::function<void()> on_tone;
};

// The constructor hooks vector 08h before start runs TimerInit, so the unit finds this hook as the
// system handler, chains to it and puts it back at the end.
struct TimerRig {
  explicit TimerRig(bool game_port = false) {
    if (game_port) port.emplace(machine);
    machine.run_time().set_exit_step([this] { ++exit_steps; });
    // The system handler that the unit chains to: it sees the counter and ends the interrupt.
    system = hook_vector(machine, 0x08, [this](Registers&) {
      chained.push_back(timer.ChainCounter);
      machine.out8(0x20, 0x20);
    });
    // Neither 0 nor 1, the two values the detection test expects, so that test can tell that the
    // field has been set.
    settings.ControlDevice = 7;
  }
  void start() {
    joystick.JoystickInit();
    input.InputInit();
    timer.TimerInit();
  }
  std::optional<std::uint8_t> end() {
    try {
      machine.run_time().halt(0);
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }
  Machine machine{MachineConfig{}};
  std::optional<CountingGamePort> port;
  SettingsRecord settings;
  Effects effects;
  KeyboardUnit keyboard{machine};
  JoystickUnit joystick{machine};
  InputUnit input{machine, keyboard, joystick, settings};
  TimerUnit timer{machine, input, settings, effects};
  RoutineHandle system;
  std::vector<std::uint8_t> chained;
  int exit_steps = 0;
};

// ChainCounter is 8 bits wide and the system handler runs when it is a multiple of 3: 0, 3, ...
// 255 makes 86 values. As 256 is no multiple of 3, 255 is followed at once by the wrapped 0.
TEST(TimerUnit, SystemHandlerRuns86TimesIn256TicksWith255And0BackToBack) {
  TimerRig rig;
  rig.start();
  rig.chained.clear();
  while (rig.timer.TickCounter < 256) rig.machine.idle();
  std::vector<std::uint8_t> expected;
  for (int tick = 1; tick <= 256; ++tick) {
    // Tick 256 reads as 0 after the wrap and counts; 256 % 3 alone is 1 and would leave it out.
    if (tick % 256 % 3 == 0) expected.push_back(static_cast<std::uint8_t>(tick));
  }
  ASSERT_EQ(expected.size(), 86u);
  EXPECT_EQ(rig.chained, expected);
  EXPECT_EQ(rig.chained.end()[-2], 255);
  EXPECT_EQ(rig.chained.back(), 0);
  EXPECT_EQ(rig.machine.pic().in_service(), 0);
}

TEST(TimerUnit, TickCounterCounts54ASecondAndAgainFromZero) {
  TimerRig rig;
  rig.start();
  EXPECT_EQ(rig.machine.pit().mode(0), 3);
  // The timer chip's 1,193,182 Hz divided by 22,095 is about 54.0 Hz.
  EXPECT_EQ(rig.machine.pit().divisor(0), 22'095u);
  const Ticks start = rig.machine.now();
  rig.machine.idle_until(start + seconds(1));
  EXPECT_NEAR(rig.timer.TickCounter, 54, 1);
  rig.timer.TickCounter = 0;
  rig.machine.idle_until(start + seconds(3));
  EXPECT_NEAR(rig.timer.TickCounter, 108, 1);
  EXPECT_EQ(rig.effects.tone, rig.effects.sequence.size());
  EXPECT_EQ(rig.effects.sequence.front(), 1) << "the tone step runs before the sequence step";
}

TEST(TimerUnit, GuardedStepsAreSkippedByATickThatComesWhileTheyRun) {
  TimerRig rig;
  bool first = true;
  rig.effects.on_tone = [&] {
    if (!std::exchange(first, false)) return;
    // A tone step that lets the next ticks in: they update the input but do not count.
    rig.machine.out8(0x20, 0x20);
    // The end of interrupt above and this are both needed: the controller holds IRQ 0 back while
    // it is in service, and the CPU while interrupts are off.
    rig.machine.sti();
    // A tick lasts about 18.5 ms, so three of them fall into 60 ms.
    rig.machine.delay_ms(60);
    rig.machine.cli();
  };
  rig.start();
  rig.machine.idle_until(rig.machine.now() + seconds(1));
  // ChainCounter moves on nested ticks too, TickCounter does not. About 54 ticks stay below the
  // 8-bit wrap, so the plain difference holds.
  EXPECT_EQ(rig.timer.ChainCounter - rig.timer.TickCounter, 3) << "three ticks inside the first one";
  EXPECT_EQ(rig.effects.tone, rig.timer.TickCounter);
  EXPECT_EQ(rig.timer.TimerBusy, 0);
}

TEST(TimerUnit, DetectionTakesAJoystickWhenBothCountsAreAtMost2500) {
  struct Case {
    bool port;
    std::uint16_t x, y;
    std::uint8_t present;
  };
  // 2500 is the highest count accepted, and one axis above it is enough to refuse; a count of 0
  // passes.
  const Case cases[] = {
      {false, 0, 0, 0}, {true, 2500, 2500, 1}, {true, 2501, 100, 0}, {true, 100, 2501, 0}, {true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TimerRig rig(c.port);
    if (rig.port) {
      rig.port->x = c.x;
      rig.port->y = c.y;
    }
    rig.start();
    // Start itself writes to the port for detection and calibration, so those writes are taken off
    // before the polls of the next second are counted.
    const std::size_t measured_at_start = rig.port ? rig.port->writes.size() : 0;
    rig.machine.idle_until(rig.machine.now() + seconds(1));
    EXPECT_EQ(rig.timer.JoystickPresent, c.present) << c.x << "," << c.y;
    EXPECT_EQ(rig.settings.ControlDevice, c.present) << c.x << "," << c.y;
    if (rig.port && c.present == 0) {
      EXPECT_EQ(rig.port->writes.size(), 1u) << "no tick reads the game port";
    }
    if (rig.port && c.present == 1) {
      EXPECT_GE(rig.port->writes.size() - measured_at_start, 53u) << "every tick polls";
    }
  }
}

TEST(TimerUnit, AButtonReachesTheInputStateOnTheTickThatPollsIt) {
  TimerRig rig(true);
  rig.start();
  rig.machine.idle_until(rig.machine.now() + seconds(1));
  ASSERT_EQ(rig.settings.ControlDevice, 1);
  rig.port->buttons_held = 0b0001;  // A1
  // This counter changes on each tick, so the loop stops after the first tick that could have seen
  // the button.
  const std::uint8_t tick = rig.timer.ChainCounter;
  while (rig.timer.ChainCounter == tick) rig.machine.idle();
  EXPECT_EQ(rig.input.InputState[4], 1) << "the poll comes before the merge";
}

TEST(TimerUnit, FoundJoystickIsCalibratedAfter100MsOfTicks) {
  TimerRig rig(true);
  rig.start();
  const std::vector<Ticks>& writes = rig.port->writes;
  // One detection, five polls (100 ms / 18.5 ms is about 5.4) and one calibration reading make 7.
  ASSERT_GE(writes.size(), 7u);
  // Detection, five ticks' polls in the 100 ms, then the calibration's reading.
  const Ticks calibration =
      *std::find_if(writes.begin() + 1, writes.end(), [&](Ticks t) { return t - writes[0] >= ticks_from_ms(100); });
  EXPECT_LT(calibration - writes[0], ticks_from_ms(101));
  EXPECT_EQ(rig.joystick.CentreX, 100);
  EXPECT_EQ(rig.joystick.LowX, 50);
  EXPECT_EQ(rig.joystick.HighY, 150);
  EXPECT_EQ(rig.timer.TickCounter, 5) << "ticks ran during the wait";
}

TEST(TimerUnit, ExitPutsTheSystemHandlerAndTheSlowRateBack) {
  TimerRig rig;
  const FarPtr system = rig.machine.cpu().vector(0x08);
  rig.start();
  rig.machine.idle_until(seconds(1));
  EXPECT_EQ(rig.end(), std::optional<std::uint8_t>(0));
  EXPECT_EQ(rig.machine.cpu().vector(0x08), system);
  EXPECT_EQ(rig.machine.pit().mode(0), 2);
  // 1,193,182 Hz / 65,535 is about 18.2 Hz, the usual BIOS tick rate.
  EXPECT_EQ(rig.machine.pit().divisor(0), 0xFFFFu);
  EXPECT_EQ(rig.exit_steps, 1);
}

}  // namespace
}  // namespace trelk
