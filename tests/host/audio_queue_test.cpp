#include "window/audio_queue.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

const AudioQueueBounds k48kHz(48'000);

TEST(AudioQueue, PlanForEachFillOfTheQueue) {
  const std::size_t kLead = k48kHz.lead;
  const std::size_t kMax = k48kHz.max_queued;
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
    const AudioQueuePlan plan = plan_audio_queue(k48kHz, c.queued, c.incoming);
    EXPECT_EQ(plan.silence, c.plan.silence) << c.what;
    EXPECT_EQ(plan.keep, c.plan.keep) << c.what;
  }
}

// The queue never holds more than 50 ms, however long the device stalls, and
// starts 25 ms ahead of its batches, at whatever rate the device took.
TEST(AudioQueue, AStalledDeviceHoldsFiftyMillisecondsAtMostAtItsOwnRate) {
  for (const double rate : {48'000.0, 44'100.0, 22'050.0}) {
    const AudioQueueBounds bounds(rate);
    const std::size_t batch = static_cast<std::size_t>(rate / 70);
    const AudioQueuePlan first = plan_audio_queue(bounds, 0, batch);
    EXPECT_NEAR(static_cast<double>(first.silence) * 1000 / rate, 25, 0.05) << rate;
    std::size_t queued = first.silence + first.keep;
    for (int b = 0; b < 100; ++b) {
      const AudioQueuePlan plan = plan_audio_queue(bounds, queued, batch);
      queued += plan.silence + plan.keep;
    }
    EXPECT_NEAR(static_cast<double>(queued) * 1000 / rate, 50, 0.05) << rate;
  }
}

// Before its picture is shown the machine waits for the wall clock, and the
// device plays on: a burst of work between two frames keeps its sound. What
// the device still holds of its last take plays before the batch too.
TEST(AudioQueue, RoomForWhatPlaysWhileTheMachineWaitsForTheWallClock) {
  const std::size_t kMax = k48kHz.max_queued;
  struct Case {
    const char* what;
    std::size_t queued, incoming, ahead, held;
    AudioQueuePlan plan;
  };
  const Case cases[] = {
      {"a burst of 70 ms at 48 kHz, 65 ms of it ahead", kMax - 500, 3360, 3120, 0, {0, 3360}},
      {"ahead, but more than the wait and the bound", kMax, 3360, 1000, 0, {0, 1000}},
      {"the device's rest counts toward the bound", kMax - 500, 630, 0, 300, {0, 200}},
      {"an empty queue, the device's rest still playing: the lead less that", 0, 630, 0, 300, {k48kHz.lead - 300, 630}},
      {"an empty queue, more than the lead still playing: no silence", 0, 630, 0, 1500, {0, 630}},
  };
  for (const Case& c : cases) {
    const AudioQueuePlan plan = plan_audio_queue(k48kHz, c.queued, c.incoming, c.ahead, c.held);
    EXPECT_EQ(plan.silence, c.plan.silence) << c.what;
    EXPECT_EQ(plan.keep, c.plan.keep) << c.what;
  }
}

TEST(AudioQueue, SpeedBringsWhatIsQueuedBeyondTheMachinesLeadBackToItsTarget) {
  const std::size_t target = k48kHz.target;
  EXPECT_DOUBLE_EQ(audio_speed(k48kHz, target), 1.0);
  EXPECT_GT(audio_speed(k48kHz, target + 300), 1.0) << "too full: faster, fewer samples";
  EXPECT_LT(audio_speed(k48kHz, target - 300), 1.0) << "too empty: slower, more samples";
  EXPECT_DOUBLE_EQ(audio_speed(k48kHz, 0), 1.0 - kAudioSpeedRange);
  EXPECT_DOUBLE_EQ(audio_speed(k48kHz, k48kHz.max_queued * 10), 1.0 + kAudioSpeedRange);
  // The machine 20 ms ahead: what it played ahead is not due yet.
  EXPECT_DOUBLE_EQ(audio_speed(k48kHz, target + 960, 960), 1.0);
  EXPECT_LT(audio_speed(k48kHz, target, 960), 1.0) << "the lead is no lag: too empty";
  EXPECT_DOUBLE_EQ(audio_speed(k48kHz, 500, 960), 1.0 - kAudioSpeedRange) << "ahead of all that is queued";
}

}  // namespace
}  // namespace trelk
