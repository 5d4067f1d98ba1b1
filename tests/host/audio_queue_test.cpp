#include "window/audio_queue.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

TEST(AudioQueue, PlanForEachFillOfTheQueue) {
  constexpr std::size_t kLead = kAudioLeadSamples;
  constexpr std::size_t kMax = kAudioMaxQueuedSamples;
  struct Case {
    const char* what;
    std::size_t queued, incoming;
    AudioQueuePlan plan;
  };
  const Case cases[] = {
      {"first batch: a lead of silence, then all of it", 0, 630, {kLead, 630}},
      {"running: all of it, no silence", kLead, 630, {0, 630}},
      {"nothing to play: no silence either", 0, 0, {0, 0}},
      {"just below the bound: the part that fits", kMax - 100, 630, {0, 100}},
      {"at the bound: dropped", kMax, 630, {0, 0}},
      {"above the bound (a device that was slow to start): dropped", kMax + 5000, 630, {0, 0}},
      {"a batch larger than the bound after the lead", 0, 20'000, {kLead, kMax - kLead}},
      {"one sample left in the queue counts as running", 1, 630, {0, 630}},
  };
  for (const Case& c : cases) {
    const AudioQueuePlan plan = plan_audio_queue(c.queued, c.incoming);
    EXPECT_EQ(plan.silence, c.plan.silence) << c.what;
    EXPECT_EQ(plan.keep, c.plan.keep) << c.what;
  }
}

// The sound never lags the picture by more than 40 ms, however long the
// device stalls, and starts 25 ms ahead of its batches (at 48 kHz).
TEST(AudioQueue, AStalledDeviceHoldsFortyMillisecondsAtMost) {
  constexpr std::size_t kSamplesPerMs = 48;
  constexpr std::size_t kBatch = 630;
  const AudioQueuePlan first = plan_audio_queue(0, kBatch);
  EXPECT_EQ(first.silence, 25 * kSamplesPerMs);
  std::size_t queued = first.silence + first.keep;
  for (int batch = 0; batch < 100; ++batch) {
    const AudioQueuePlan plan = plan_audio_queue(queued, kBatch);
    queued += plan.silence + plan.keep;
  }
  EXPECT_EQ(queued, 40 * kSamplesPerMs);
}

// Before its picture is shown the machine waits for the wall clock, and the
// device plays on: a burst of work between two frames keeps its sound.
TEST(AudioQueue, RoomForWhatPlaysWhileTheMachineWaitsForTheWallClock) {
  constexpr std::size_t kMax = kAudioMaxQueuedSamples;
  struct Case {
    const char* what;
    std::size_t queued, incoming, ahead;
    AudioQueuePlan plan;
  };
  const Case cases[] = {
      {"a burst of 70 ms at 48 kHz, 65 ms of it ahead", kMax - 500, 3360, 3120, {0, 3360}},
      {"ahead, but more than the wait and the bound", kMax, 3360, 1000, {0, 1000}},
  };
  for (const Case& c : cases) {
    const AudioQueuePlan plan = plan_audio_queue(c.queued, c.incoming, c.ahead);
    EXPECT_EQ(plan.silence, c.plan.silence) << c.what;
    EXPECT_EQ(plan.keep, c.plan.keep) << c.what;
  }
}

TEST(AudioQueue, SpeedBringsTheQueueBackToItsTargetWithinTheRange) {
  EXPECT_DOUBLE_EQ(audio_speed(kAudioTargetSamples), 1.0);
  EXPECT_GT(audio_speed(kAudioTargetSamples + 300), 1.0) << "too full: faster, fewer samples";
  EXPECT_LT(audio_speed(kAudioTargetSamples - 300), 1.0) << "too empty: slower, more samples";
  EXPECT_DOUBLE_EQ(audio_speed(0), 1.0 - kAudioSpeedRange);
  EXPECT_DOUBLE_EQ(audio_speed(kAudioMaxQueuedSamples * 10), 1.0 + kAudioSpeedRange);
}

}  // namespace
}  // namespace trelk
