#include "window/audio_feed.h"

#include <algorithm>

namespace trelk {

void AudioFeed::push(std::span<const std::int16_t> samples) {
  // What was taken goes once it is most of what is kept.
  if (read_ > 0 && read_ * 2 >= samples_.size()) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(read_));
    read_ = 0;
  }
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void AudioFeed::take(std::span<std::int16_t> out, Clock::time_point now) {
  const std::size_t n = std::min(out.size(), queued());
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(read_), n, out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::int16_t{0});
  read_ += n;
  // Only the last take counts: the sound server asks for a few buffers at once
  // at the start and keeps them as its own latency, which summing the takes
  // would count as held for the whole run (its queue empty: underruns).
  taken_ = out.size();
  taken_at_ = now;
}

std::size_t AudioFeed::in_device(Clock::time_point now) const {
  const double played = std::chrono::duration<double>(now - taken_at_).count() * rate_hz_;
  if (played >= static_cast<double>(taken_)) return 0;
  return taken_ - static_cast<std::size_t>(std::max(0.0, played));
}

}  // namespace trelk
