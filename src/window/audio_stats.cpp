/*
 * Gathers a run's sound figures batch by batch, leaving out the warm-up, and prints them with the
 * times rounded to whole milliseconds.
 */
#include "window/audio_stats.h"

#include <algorithm>
#include <cmath>

namespace trelk {

void AudioStats::note_batch(std::size_t queued_before, std::size_t queued_after, std::size_t device_buffer,
                            double rate_hz, std::size_t ahead) {
  // Tested before this batch is added: the one that reaches the threshold (4800 samples at 48 kHz)
  // is not yet counted.
  const bool warm = static_cast<double>(queued_total_) >= kWarmUpMs * rate_hz / 1000;
  queued_total_ += queued_after - std::min(queued_before, queued_after);
  if (!warm) return;
  if (queued_before == 0) ++underruns_;
  // The batch's last sample is the sound of the picture shown next; it is
  // heard once everything before it has played.
  const std::size_t heard_in = queued_after + device_buffer - std::min(ahead, queued_after + device_buffer);
  // With 1900 queued, 500 in the device and 480 ahead at 48 kHz, 1920 samples remain: 40 ms.
  largest_lag_ms_ = std::max(largest_lag_ms_, static_cast<double>(heard_in) * 1000 / rate_hz);
}

void AudioStats::note_dropped(std::size_t samples, double rate_hz) {
  if (static_cast<double>(queued_total_) < kWarmUpMs * rate_hz / 1000) return;
  dropped_ms_ += static_cast<double>(samples) * 1000 / rate_hz;
}

void AudioStats::report(std::ostream& out) const {
  out << "gameover: sound: " << underruns_ << " underruns after the first " << kWarmUpMs
      << " ms, largest lag behind the picture " << std::lround(largest_lag_ms_) << " ms, " << std::lround(dropped_ms_)
      << " ms dropped\n";
}

}  // namespace trelk
