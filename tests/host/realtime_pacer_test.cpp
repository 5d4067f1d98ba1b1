#include "host/realtime_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace trelk {
namespace {

using std::chrono::milliseconds;
using Nanos = RealtimePacer::Nanos;

// A wall clock that the test moves; a sleep moves it to the time slept until.
struct FakeWall {
  Nanos now{milliseconds(5000)};
  std::vector<Nanos> sleeps;
  RealtimePacer::WallClock clock() {
    return {[this] { return now; },
            [this](Nanos t) {
              sleeps.push_back(t);
              now = t;
            }};
  }
};

TEST(RealtimePacer, SleepsWhileTheMachineIsAhead) {
  FakeWall wall;
  RealtimePacer pacer(wall.clock());
  const Nanos start = wall.now;
  EXPECT_EQ(pacer.ahead(kTicksPerSecond), std::chrono::seconds(1));
  pacer.pace(kTicksPerSecond);
  EXPECT_EQ(pacer.ahead(kTicksPerSecond), Nanos{0});
  ASSERT_EQ(wall.sleeps.size(), 1u);
  EXPECT_EQ(wall.sleeps[0], start + std::chrono::seconds(1));

  const auto min_sleep_ms = std::chrono::duration_cast<milliseconds>(RealtimePacer::kMinSleep).count();
  pacer.pace(kTicksPerSecond + ticks_from_ms(min_sleep_ms - 1));
  EXPECT_EQ(wall.sleeps.size(), 1u) << "a short sleep is saved up";
  pacer.pace(kTicksPerSecond + ticks_from_ms(min_sleep_ms + 1));
  ASSERT_EQ(wall.sleeps.size(), 2u);
  EXPECT_EQ(wall.sleeps[1], start + RealtimePacer::from_ticks(kTicksPerSecond + ticks_from_ms(min_sleep_ms + 1)));

  wall.now += milliseconds(1050);  // the host was busy: the machine is behind
  pacer.pace(kTicksPerSecond * 2);
  EXPECT_EQ(wall.sleeps.size(), 2u) << "no sleep while behind";
  EXPECT_EQ(pacer.ahead(kTicksPerSecond * 2), Nanos{0}) << "behind is not ahead";
  pacer.pace(kTicksPerSecond * 3);
  ASSERT_EQ(wall.sleeps.size(), 3u);
  EXPECT_EQ(wall.sleeps[2], start + std::chrono::seconds(3)) << "time comes from the start, not from deltas";
}

// A wake-up costs more than the millisecond it paces.
TEST(RealtimePacer, ALoopOfOneMillisecondWaitsWakesTheHostEveryTenMilliseconds) {
  FakeWall wall;
  RealtimePacer pacer(wall.clock());
  Nanos woke = wall.now;
  for (int ms = 1; ms <= 1000; ++ms) pacer.pace(ticks_from_ms(ms));
  ASSERT_GE(wall.sleeps.size(), 80u) << "the machine still keeps to the wall clock";
  Nanos shortest = Nanos::max();
  Nanos longest{0};
  for (const Nanos sleep : wall.sleeps) {
    shortest = std::min(shortest, sleep - woke);
    longest = std::max(longest, sleep - woke);
    woke = sleep;
  }
  EXPECT_GE(shortest, milliseconds(10));
  EXPECT_LT(longest, milliseconds(11)) << "no more than one wait saved past the ten";
}

// The window sleeps to show a changed picture on time, and saves sleeps up
// longer while the picture stays.
TEST(RealtimePacer, TheHostChoosesHowMuchItSavesUp) {
  for (const milliseconds least : {milliseconds(1), milliseconds(30)}) {
    FakeWall wall;
    RealtimePacer pacer(wall.clock());
    Nanos woke = wall.now;
    // Waits of 0.1 ms, so that a sleep is due within 0.1 ms of the least.
    std::size_t said_slept = 0;
    for (int us = 100; us <= 1'000'000; us += 100) said_slept += pacer.pace(ticks_from_us(us), least) ? 1 : 0;
    EXPECT_EQ(said_slept, wall.sleeps.size()) << "each sleep is told, so that the host looks for input after it";
    const auto most = static_cast<std::size_t>(1000 / least.count());
    EXPECT_GE(wall.sleeps.size(), most * 9 / 10) << least.count();
    EXPECT_LE(wall.sleeps.size(), most) << least.count();
    for (const Nanos sleep : wall.sleeps) {
      EXPECT_GE(sleep - woke, least);
      EXPECT_LT(sleep - woke, least + std::chrono::microseconds(101)) << "saved up no longer than the host asked";
      woke = sleep;
    }
  }
  FakeWall wall;
  RealtimePacer pacer(wall.clock());
  pacer.pace(0, Nanos{0});
  EXPECT_TRUE(wall.sleeps.empty()) << "no sleep at all when the machine is not ahead";
}

TEST(RealtimePacer, FarBehindIsForgivenDownToTheLimit) {
  FakeWall wall;
  RealtimePacer pacer(wall.clock());
  wall.now += std::chrono::seconds(10);  // stopped for ten seconds
  pacer.pace(kTicksPerSecond);
  EXPECT_TRUE(wall.sleeps.empty());
  // Now kMaxLag behind at machine time 1 s: machine time 2 s is due 1 s - kMaxLag from now.
  const Nanos now = wall.now;
  pacer.pace(kTicksPerSecond * 2);
  ASSERT_EQ(wall.sleeps.size(), 1u);
  EXPECT_EQ(wall.sleeps[0], now + std::chrono::seconds(1) - RealtimePacer::kMaxLag);
}

TEST(RealtimePacer, ConvertsTicksExactlyOverLongRuns) {
  EXPECT_EQ(RealtimePacer::from_ticks(kTicksPerSecond), std::chrono::seconds(1));
  EXPECT_EQ(RealtimePacer::from_ticks(kTicksPerSecond * 86'400 * 365), std::chrono::seconds(86'400 * 365));
  EXPECT_EQ(RealtimePacer::from_ticks(kTicksPerSecond + 1), std::chrono::seconds(1) + Nanos(69)) << "rounded down";
}

}  // namespace
}  // namespace trelk
