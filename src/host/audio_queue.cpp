/*
 * Works out the lead of silence and the share of a batch to queue.
 */
#include "host/audio_queue.h"

#include <algorithm>

namespace trelk {

AudioQueuePlan plan_audio_queue(std::size_t queued, std::size_t incoming, std::size_t ahead) {
  AudioQueuePlan plan;
  if (incoming == 0) return plan;
  if (queued == 0) plan.silence = kAudioLeadSamples;
  const std::size_t bound = kAudioMaxQueuedSamples + ahead;
  // Capped at the bound, so the unsigned subtraction below cannot wrap when the queue already
  // exceeds it.
  const std::size_t filled = std::min(bound, queued + plan.silence);
  plan.keep = std::min(incoming, bound - filled);
  return plan;
}

}  // namespace trelk
