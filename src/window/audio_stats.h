#pragma once
// The figures of a real-time run's sound, for --stats: how often the device's
// queue was found empty (an underrun: the listener heard a gap), the largest
// lag of the sound behind the picture and how much sound the queue's bound
// dropped (a skip), all counted once the first kWarmUpMs of sound have been
// queued (the start fills the queue from empty).
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace trelk {

class AudioStats {
 public:
  static constexpr double kWarmUpMs = 100;

  // A batch joined the queue: `queued_before` samples were waiting when it
  // came, `queued_after` once it was in. `device_buffer` samples more lie in
  // the device beyond its queue, still to play; `ahead` samples play before the picture of
  // the batch's end is shown (the machine ran ahead of the wall clock).
  void note_batch(std::size_t queued_before, std::size_t queued_after, std::size_t device_buffer, double rate_hz,
                  std::size_t ahead = 0);
  // `samples` of a batch found no room in the queue.
  void note_dropped(std::size_t samples, double rate_hz);

  int underruns() const { return underruns_; }
  double largest_lag_ms() const { return largest_lag_ms_; }
  double dropped_ms() const { return dropped_ms_; }
  void report(std::ostream& out) const;

 private:
  std::uint64_t queued_total_ = 0;  // samples handed to the device so far
  int underruns_ = 0;
  double largest_lag_ms_ = 0;
  double dropped_ms_ = 0;
};

}  // namespace trelk
