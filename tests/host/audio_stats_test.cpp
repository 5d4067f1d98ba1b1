/*
 * Feeds made-up batches to the sound statistics and checks the underruns, the largest lag and the
 * dropped time they add up to. Each batch gives the queue's fill before and after it, the device's
 * buffer and the rate. State builds up within one AudioStats object, so the order of the calls
 * decides what counts as warm-up.
 */
#include "window/audio_stats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace trelk {
namespace {

constexpr double kRate = 48'000;
constexpr std::size_t kFrame = 686;  // a retrace's worth at 48 kHz
constexpr std::size_t kDeviceBuffer = 512;

TEST(AudioStats, CountsEmptyQueuesAndTheLargestLagAfterTheWarmUp) {
  AudioStats stats;
  // The start: an empty queue and a lead of silence, within the first 100 ms.
  stats.note_batch(0, 2400 + kFrame, kDeviceBuffer, kRate);
  stats.note_batch(2400, 2400 + kFrame, kDeviceBuffer, kRate);
  // An empty queue, but only 3086 + 686 = 3772 samples were added before it, short of the 4800
  // that make 100 ms.
  stats.note_batch(0, 2400 + kFrame, kDeviceBuffer, kRate);
  EXPECT_EQ(stats.underruns(), 0) << "the warm-up does not count";
  EXPECT_EQ(stats.largest_lag_ms(), 0);

  stats.note_batch(2000, 2000 + kFrame, kDeviceBuffer, kRate);
  // (2000 + 686 + 512) samples at 48 kHz are 66.625 ms.
  EXPECT_DOUBLE_EQ(stats.largest_lag_ms(), (2000.0 + kFrame + kDeviceBuffer) * 1000 / kRate);
  stats.note_batch(0, 2400 + kFrame, kDeviceBuffer, kRate);
  stats.note_batch(1000, 1000 + kFrame, kDeviceBuffer, kRate);
  EXPECT_EQ(stats.underruns(), 1);
  EXPECT_DOUBLE_EQ(stats.largest_lag_ms(), (2400.0 + kFrame + kDeviceBuffer) * 1000 / kRate);

  // A machine ahead of the wall clock shows its picture once `ahead` has played.
  stats.note_batch(1000, 4000, kDeviceBuffer, kRate, 3000);
  // 4000 + 512 - 3000 = 1512 samples, 31.5 ms, so the earlier maximum of about 75 ms stays.
  EXPECT_DOUBLE_EQ(stats.largest_lag_ms(), (2400.0 + kFrame + kDeviceBuffer) * 1000 / kRate);
  stats.note_batch(1000, 6000, kDeviceBuffer, kRate, 2000);
  // 6000 + 512 less the 2000 ahead is 4512 samples, the 94 ms in the report below.
  EXPECT_DOUBLE_EQ(stats.largest_lag_ms(), (4000.0 + kDeviceBuffer) * 1000 / kRate);

  stats.note_dropped(480, kRate);
  stats.note_dropped(240, kRate);
  EXPECT_DOUBLE_EQ(stats.dropped_ms(), 15);

  std::ostringstream out;
  stats.report(out);
  EXPECT_EQ(
      out.str(),
      "gameover: sound: 1 underruns after the first 100 ms, largest lag behind the picture 94 ms, 15 ms dropped\n");
}

TEST(AudioStats, SoundDroppedWhileTheQueueFillsAtTheStartDoesNotCount) {
  AudioStats stats;
  stats.note_dropped(480, kRate);
  stats.note_batch(0, 2400 + kFrame, kDeviceBuffer, kRate);
  stats.note_dropped(480, kRate);
  EXPECT_EQ(stats.dropped_ms(), 0);
  stats.note_batch(2400, 2400 + kFrame * 4, kDeviceBuffer, kRate);
  // The two batches added 3086 + 2744 = 5830 samples, past the first 4800, so this drop is the
  // first to count.
  stats.note_dropped(480, kRate);
  EXPECT_DOUBLE_EQ(stats.dropped_ms(), 10);
}

}  // namespace
}  // namespace trelk
