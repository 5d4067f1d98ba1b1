#pragma once
// The sound waiting for an audio device, handed to it by its callback. The
// device takes a whole buffer at a time and plays it out, so the queue's own
// level jumps by a buffer at each take; what is still to be heard is the
// queue and what the device has not played of its last take, which the feed
// reckons from when it took it, at the device's rate. Not locked: the
// device's lock guards it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trelk {

class AudioFeed {
 public:
  using Clock = std::chrono::steady_clock;

  // Before the device takes anything.
  void set_rate(double rate_hz) { rate_hz_ = rate_hz; }
  void push(std::span<const std::int16_t> samples);
  // Fills `out` from the queue and with silence when it runs short, at `now`.
  void take(std::span<std::int16_t> out, Clock::time_point now);
  std::size_t queued() const { return samples_.size() - read_; }
  // What the device has not played of its last take by `now`.
  std::size_t in_device(Clock::time_point now) const;

 private:
  std::vector<std::int16_t> samples_;
  std::size_t read_ = 0;  // samples_ before it are taken
  double rate_hz_ = 48'000;
  Clock::time_point taken_at_;
  std::size_t taken_ = 0;  // the last take's size
};

}  // namespace trelk
