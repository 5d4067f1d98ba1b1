/*
 * Drives the mouse through interrupt 33h as a program would and checks when, and with which
 * registers, its event routine is called. The fixture registers a routine that records each call,
 * then sets mask, ranges, speeds and position; a test moves the mouse from the host side and
 * reaches a safe point, where pending events are delivered together. The expected numbers all
 * follow from that set-up.
 */
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"

namespace trelk {
namespace {

constexpr std::uint8_t kMouseInterrupt = 0x33;

// A routine's offset takes the place of dx, so dx counts only when no routine is given. The
// registers come back as the driver left them.
Registers mouse_call(Machine& machine, std::uint16_t function, std::uint16_t cx = 0, std::uint16_t dx = 0,
                     FarPtr routine = {}) {
  Registers regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = routine.is_null() ? dx : routine.offset;
  regs.es = routine.segment;
  machine.int86(kMouseInterrupt, regs);
  return regs;
}

struct Event {
  std::uint16_t mask, buttons, x, y;
  bool interrupts_on;
};

// The program's set-up: every event to the routine, 0..320 by 0..199, 4 and
// 8 mickeys per 8 pixels, the pointer at (320, 100).
class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    routine_ = machine_.cpu().register_routine([this](Registers& r) {
      events_.push_back({r.ax, r.bx, r.cx, r.dx, machine_.cpu().interrupts_enabled()});
    });
    // A fatal failure here keeps the test body from running, so no test goes on without a driver.
    ASSERT_EQ(mouse_call(machine_, 0x00).ax, MouseDriver::kPresent);
    mouse_call(machine_, 0x0C, 0xFFFF, 0, routine_.address());
    mouse_call(machine_, 0x07, 0, 320);
    mouse_call(machine_, 0x08, 0, 199);
    mouse_call(machine_, 0x0F, 4, 8);
    mouse_call(machine_, 0x04, 320, 100);
  }
  // The value read is dropped; the port access is what gives the machine its chance to deliver
  // events.
  void safe_point() { machine_.in8(0x80); }

  Machine machine_{MachineConfig{}};
  RoutineHandle routine_;
  std::vector<Event> events_;
};

TEST_F(MouseDriverTest, RoutineSeesAMoveAtTheNextSafePoint) {
  safe_point();
  EXPECT_TRUE(events_.empty()) << "placing the pointer is no event";
  machine_.mouse()->move(-8, 4);  // 4 mickeys per 8 pixels: 16 left; 8 per 8: 4 down
  EXPECT_TRUE(events_.empty()) << "not before a safe point";
  safe_point();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].mask, mouse_event::kMoved);
  EXPECT_EQ(events_[0].x, 304);
  EXPECT_EQ(events_[0].y, 104);
  EXPECT_FALSE(events_[0].interrupts_on) << "the routine runs as from the driver's interrupt";
  EXPECT_TRUE(machine_.cpu().interrupts_enabled());
}

TEST_F(MouseDriverTest, MovesStopAtTheRangesAndButtonsReport) {
  // At 2 pixels and 1 pixel a mickey this asks for 2000 right and 1000 down. The pointer already
  // stands at the right limit, so only y changes, from 100 to 199.
  machine_.mouse()->move(1000, 1000);
  machine_.mouse()->set_buttons(0b01);
  safe_point();
  ASSERT_EQ(events_.size(), 1u) << "events pending together come in one call";
  EXPECT_EQ(events_[0].mask, mouse_event::kMoved | mouse_event::kLeftPressed);
  EXPECT_EQ(events_[0].buttons, 1);
  EXPECT_EQ(events_[0].x, 320) << "fully right";
  EXPECT_EQ(events_[0].y, 199) << "fully down";
  // Both bits change at once, so a single call carries the left release and the right press, with
  // no move.
  machine_.mouse()->set_buttons(0b10);
  safe_point();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1].mask, mouse_event::kLeftReleased | mouse_event::kRightPressed);
}

TEST_F(MouseDriverTest, NoCallsWhileInterruptsAreOffOrAfterTheRoutineIsRemoved) {
  machine_.cli();
  machine_.mouse()->move(8, 0);
  safe_point();
  EXPECT_TRUE(events_.empty()) << "interrupts off";
  // No safe point follows before the check: turning interrupts on delivers the held event by
  // itself.
  machine_.sti();
  EXPECT_EQ(events_.size(), 1u);

  mouse_call(machine_, 0x0C, 0, 0, FarPtr{});
  machine_.mouse()->move(8, 0);
  safe_point();
  EXPECT_EQ(events_.size(), 1u) << "mask 0 and routine 0000:0000";
}

TEST(MouseDriver, WithoutAMouseTheResetAnswersNothing) {
  MachineConfig config;
  config.mouse = false;
  Machine machine(std::move(config));
  EXPECT_EQ(mouse_call(machine, 0x00).ax, 0);
  EXPECT_EQ(machine.mouse(), nullptr);
}

}  // namespace
}  // namespace trelk
