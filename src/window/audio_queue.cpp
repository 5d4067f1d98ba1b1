#include "window/audio_queue.h"

#include <algorithm>

namespace trelk {

double audio_speed(std::size_t queued) {
  const double off = (static_cast<double>(queued) - kAudioTargetSamples) / kAudioTargetSamples;
  return 1 + std::clamp(off, -1.0, 1.0) * kAudioSpeedRange;
}

AudioQueuePlan plan_audio_queue(std::size_t queued, std::size_t incoming, std::size_t ahead) {
  AudioQueuePlan plan;
  if (incoming == 0) return plan;
  if (queued == 0) plan.silence = kAudioLeadSamples;
  const std::size_t bound = kAudioMaxQueuedSamples + ahead;
  const std::size_t filled = std::min(bound, queued + plan.silence);
  plan.keep = std::min(incoming, bound - filled);
  return plan;
}

}  // namespace trelk
