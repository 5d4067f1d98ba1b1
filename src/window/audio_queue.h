#pragma once
// How a batch of samples joins the queue of an audio device that plays them
// in real time. The machine hands over a frame's worth at a time (about 690
// samples at 70 Hz) and is paced to the wall clock, so the queue neither fills
// nor drains on average; the plan keeps it from doing either for long:
// - an empty queue (the start, or the machine fell behind) first gets a lead of
//   silence (less what the device still holds), so that the next batches
//   arrive before they are due;
// - a queue at its bound (counting what the device still holds of its last
//   take) drops what does not fit: the sound skips instead of
//   lagging ever further behind the picture. A machine that ran ahead of the
//   wall clock (a burst of work between two frames, or a wait that the host
//   sleeps through at once) waits before its picture is shown, and the queue
//   plays on meanwhile: the bound grows by that wait.
// The bounds are times, in samples at the device's own rate.
#include <cstddef>

namespace trelk {

struct AudioQueuePlan {
  std::size_t silence = 0;  // samples of silence to queue first
  std::size_t keep = 0;     // how many of the batch's samples to queue, from its start
};

inline constexpr double kAudioLeadMs = 25;
inline constexpr double kAudioMaxQueuedMs = 50;
// The machine's clock and the device's drift apart a little, and the bound
// drops a little at every peak of the queue: the sound is converted a little
// faster or slower (by kAudioSpeedRange at most, far below what an ear tells)
// to bring what is still to play (the queue and the device's rest) beyond
// the machine's lead back to kAudioTargetMs before a batch: more than a
// device buffer, which the device takes at once, by as much as the machine's
// thread may wake late on a busy host.
inline constexpr double kAudioTargetMs = 28;
inline constexpr double kAudioSpeedRange = 0.005;

// The times above in samples at a device's rate.
struct AudioQueueBounds {
  explicit AudioQueueBounds(double rate_hz);
  std::size_t lead;
  std::size_t max_queued;
  std::size_t target;
};

// `queued`: samples in the device's queue now; `ahead`: the samples that the
// device plays before the wall clock reaches the machine's.
double audio_speed(const AudioQueueBounds& bounds, std::size_t queued, std::size_t ahead = 0);

// `incoming`: the batch's size; `held`: what the device holds beyond the
// queue, still to play.
AudioQueuePlan plan_audio_queue(const AudioQueueBounds& bounds, std::size_t queued, std::size_t incoming,
                                std::size_t ahead = 0, std::size_t held = 0);

}  // namespace trelk
