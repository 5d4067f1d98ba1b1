#pragma once
// How a batch of samples joins the queue of an audio device that plays them
// in real time. The machine hands over a frame's worth at a time (about 630
// samples at 70 Hz) and is paced to the wall clock, so the queue neither fills
// nor drains on average; the plan keeps it from doing either for long:
// - an empty queue (the start, or the machine fell behind) first gets a lead of
//   silence, so that the next batches arrive before they are due;
// - a queue at its bound drops what does not fit: the sound skips instead of
//   lagging ever further behind the picture.
#include <cstddef>

namespace trelk {

struct AudioQueuePlan {
  std::size_t silence = 0;  // samples of silence to queue first
  std::size_t keep = 0;     // how many of the batch's samples to queue, from its start
};

inline constexpr std::size_t kAudioLeadSamples = 2'205;        // 50 ms at 44,100 Hz
inline constexpr std::size_t kAudioMaxQueuedSamples = 8'820;   // 200 ms

// `queued`: samples in the device's queue now; `incoming`: the batch's size.
AudioQueuePlan plan_audio_queue(std::size_t queued, std::size_t incoming);

}  // namespace trelk
