/*
 * Presents three frames 14 ms of machine time apart on a host with a fake wall clock, and checks
 * that the pacer sleeps until each frame's own time.
 */
#include "host/headless_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelk {
namespace {

using Nanos = RealtimePacer::Nanos;

TEST(HeadlessHost, RealTimeIsPacedAtEveryFrameNotOnlyWhenTheClockJumps) {
  // The lambdas hold sleeps and wall by reference, so both are declared before the host and
  // outlive it.
  std::vector<Nanos> sleeps;
  Nanos wall{0};
  HeadlessHost host(RealtimePacer({[&] { return wall; },
                                   [&](Nanos t) {
                                     sleeps.push_back(t);
                                     // Stands in for the sleep: the wall clock is at the target at
                                     // once.
                                     wall = t;
                                   }}));
  Machine machine(MachineConfig{});
  Monitor monitor(machine.vga(), machine.text_screen());
  // A program busy drawing: its clock moves by its own work, frame by frame.
  std::vector<Nanos> expected;
  for (int frame = 1; frame <= 3; ++frame) {
    host.present_frame(ticks_from_ms(14 * frame), monitor);
    expected.push_back(RealtimePacer::from_ticks(ticks_from_ms(14 * frame)));
  }
  EXPECT_EQ(sleeps, expected);
}

}  // namespace
}  // namespace trelk
