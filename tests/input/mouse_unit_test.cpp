// The mouse unit against the machine's INT 33h driver, and without one.
#include "input/mouse_unit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/program_exit.h"
#include "support/native_program.h"

namespace trelk {
namespace {

// Puts a spy in front of the INT 33h driver to record the services asked for, in order. The
// constructor hooks it after the members are built, so calls count from then on.
struct MouseRig {
  explicit MouseRig(bool mouse) : machine(config(mouse)) {
    // Read before the hook replaces the vector; read later it would name the spy, and the
    // forwarded call would come back to it without end.
    driver = machine.cpu().vector(0x33);
    // Notes every service the unit asks for, then lets the driver answer.
    spy = testing::hook_vector(machine, 0x33, [this](Registers& r) {
      services.push_back(r.ax);
      machine.cpu().call_as_interrupt(driver, r);
    });
    machine.run_time().set_exit_step([this] { ++exit_steps; });
  }
  static MachineConfig config(bool mouse) {
    MachineConfig c;
    c.mouse = mouse;
    return c;
  }
  // halt ends the program by throwing, so the catch lets the test go on and look at what the exit
  // did.
  void end() {
    try {
      machine.run_time().halt(0);
    } catch (const ProgramExit&) {
    }
  }
  Machine machine;
  FarPtr driver;
  RoutineHandle spy;
  std::vector<std::uint16_t> services;
  int exit_steps = 0;
  MouseUnit mouse{machine};
};

TEST(MouseUnit, WithoutADriverOnlyTheResetIsAskedAtStartAndNothingAtTheEnd) {
  MouseRig rig(false);
  rig.mouse.MouseInit();
  EXPECT_EQ(rig.mouse.MousePresent, 0);
  rig.end();
  EXPECT_EQ(rig.services, std::vector<std::uint16_t>{0x00});
  EXPECT_EQ(rig.exit_steps, 1);
}

TEST(MouseUnit, StartsAtTheRightEndAndKeepsTheDriversPositionHalvedInX) {
  MouseRig rig(true);
  rig.mouse.MouseInit();
  EXPECT_EQ(rig.mouse.MousePresent, 1);
  EXPECT_EQ(rig.services, (std::vector<std::uint16_t>{0x00, 0x0C, 0x07, 0x08, 0x0F, 0x04}));
  MouseDriver& driver = *rig.machine.mouse();
  EXPECT_EQ(driver.x(), 320);
  EXPECT_EQ(driver.y(), 100);
  rig.machine.idle_until(ticks_from_ms(100));
  EXPECT_EQ(rig.mouse.MouseX, 0) << "placing the pointer is no event";
  EXPECT_EQ(rig.mouse.MouseY, 0);

  // 4 mickeys per 8 pixels across, 8 down: 20 mickeys left are 40 driver units.
  driver.move(-20, 0);
  rig.machine.idle_until(ticks_from_ms(200));
  // 320 - 40 = 280 driver units, halved to 140; Y is not halved.
  EXPECT_EQ(rig.mouse.MouseX, 140);
  EXPECT_EQ(rig.mouse.MouseY, 100);
  driver.move(1000, 1000);
  rig.machine.idle_until(ticks_from_ms(300));
  // Far past both limits: X stops at 320, halved to 160, and Y at 199.
  EXPECT_EQ(rig.mouse.MouseX, 160);
  EXPECT_EQ(rig.mouse.MouseY, 199);
}

TEST(MouseUnit, AfterTheEndTheDriverCallsNoRoutineOfTheProgram) {
  MouseRig rig(true);
  rig.mouse.MouseInit();
  rig.end();
  // The last service sets the event routine once more; the move after it must leave both fields at
  // 0.
  EXPECT_EQ(rig.services.back(), 0x0C);
  EXPECT_EQ(rig.exit_steps, 1);
  rig.machine.mouse()->move(-50, 30);
  rig.machine.idle_until(ticks_from_ms(100));
  EXPECT_EQ(rig.mouse.MouseX, 0);
  EXPECT_EQ(rig.mouse.MouseY, 0);
}

}  // namespace
}  // namespace trelk
