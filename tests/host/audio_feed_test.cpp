/*
 * Checks a queue of samples that is filled by push and drained by take: uneven pushes come out as
 * one unbroken run, and a take larger than the queue is padded with zeros. From the size and time
 * of the last take and the device's rate, in_device tells how much of it is still unplayed. Time
 * points are passed in, so nothing here waits or reads a clock.
 */
#include "window/audio_feed.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace trelk {
namespace {

using std::chrono::milliseconds;

TEST(AudioFeed, TakesInOrderAndFillsWhatIsMissingWithSilence) {
  AudioFeed feed;
  std::vector<std::int16_t> in(300);
  std::iota(in.begin(), in.end(), std::int16_t{1});
  feed.push(std::span(in).first(100));
  feed.push(std::span(in).subspan(100));
  const AudioFeed::Clock::time_point t;
  // The takes of 128 do not line up with the pushes of 100 and 200: the first ends 28 samples into
  // the second push. After both, 300 - 256 = 44 are left.
  for (int round = 0; round < 2; ++round) {
    std::array<std::int16_t, 128> out{};
    feed.take(out, t);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], in[round * 128 + i]) << round << ' ' << i;
  }
  EXPECT_EQ(feed.queued(), 44u);
  feed.push(std::span(in).first(10));  // after the taken part is let go
  std::array<std::int16_t, 128> out{};
  // Filled with 7 so that the zeros below must have been written by take.
  out.fill(7);
  feed.take(out, t);
  EXPECT_EQ(out[0], 257);
  EXPECT_EQ(out[43], 300);
  EXPECT_EQ(out[44], 1);
  EXPECT_EQ(out[53], 10);
  EXPECT_EQ(out[54], 0) << "silence where the queue ran short";
  EXPECT_EQ(out[127], 0);
  EXPECT_EQ(feed.queued(), 0u);
}

// 480 samples at 48 kHz play in 10 ms.
TEST(AudioFeed, WhatTheDeviceHasNotPlayedOfItsLastTake) {
  AudioFeed feed;
  feed.set_rate(48'000);
  const AudioFeed::Clock::time_point t{std::chrono::seconds(100)};
  EXPECT_EQ(feed.in_device(t), 0u) << "nothing taken yet";
  std::vector<std::int16_t> out(480);
  feed.take(out, t);
  struct Case {
    milliseconds after;
    std::size_t held;
  };
  for (const Case c :
       {Case{milliseconds(0), 480}, Case{milliseconds(5), 240}, Case{milliseconds(10), 0}, Case{milliseconds(30), 0}}) {
    EXPECT_EQ(feed.in_device(t + c.after), c.held) << c.after.count();
  }
  // Takes in a row (the sound server filling its own buffer): the last counts.
  const auto later = t + milliseconds(40);
  feed.take(out, later);
  feed.take(out, later + milliseconds(2));
  // If takes added up, the 384 samples left of the first would make this 864.
  EXPECT_EQ(feed.in_device(later + milliseconds(2)), 480u);
  EXPECT_EQ(feed.in_device(later + milliseconds(7)), 240u);
}

TEST(AudioFeed, PlaysAtTheDevicesRate) {
  AudioFeed feed;
  feed.set_rate(22'050);
  const AudioFeed::Clock::time_point t{std::chrono::seconds(100)};
  std::vector<std::int16_t> out(441);
  feed.take(out, t);
  // 10 ms at 22,050 Hz are 220.5 samples; the half sample counts as not yet played, so 221 remain.
  EXPECT_EQ(feed.in_device(t + milliseconds(10)), 441u - 220);
}

}  // namespace
}  // namespace trelk
