/*
 * Stateless arithmetic on sample counts: the caller measures the queue, sets the conversion speed
 * from audio_speed, converts the batch, then asks plan_audio_queue how much of the result fits.
 */
#include "window/audio_queue.h"

#include <algorithm>
#include <cmath>

namespace trelk {

namespace {

std::size_t samples_in(double ms, double rate_hz) { return static_cast<std::size_t>(std::lround(ms * rate_hz / 1000)); }

}  // namespace

AudioQueueBounds::AudioQueueBounds(double rate_hz)
    : lead(samples_in(kAudioLeadMs, rate_hz)),
      max_queued(samples_in(kAudioMaxQueuedMs, rate_hz)),
      target(samples_in(kAudioTargetMs, rate_hz)) {}

double audio_speed(const AudioQueueBounds& bounds, std::size_t queued, std::size_t ahead) {
  // What the machine played ahead is due later: it is no lag yet.
  const std::size_t beyond = queued - std::min(queued, ahead);
  const double target = static_cast<double>(bounds.target);
  // At 48 kHz the target is 1344 samples, so 2016 beyond gives 0.5 and a speed of 1.0025.
  const double off = (static_cast<double>(beyond) - target) / target;
  return 1 + std::clamp(off, -1.0, 1.0) * kAudioSpeedRange;
}

AudioQueuePlan plan_audio_queue(const AudioQueueBounds& bounds, std::size_t queued, std::size_t incoming,
                                std::size_t ahead, std::size_t held) {
  AudioQueuePlan plan;
  if (incoming == 0) return plan;
  if (queued == 0) plan.silence = bounds.lead - std::min(bounds.lead, held);
  const std::size_t bound = bounds.max_queued + ahead;
  // Capped at the bound, so that the unsigned subtraction below yields 0 for an overfull queue
  // instead of wrapping to a huge count.
  const std::size_t filled = std::min(bound, queued + held + plan.silence);
  plan.keep = std::min(incoming, bound - filled);
  return plan;
}

}  // namespace trelk
