/*
 * Queues batches of samples under a mutex and converts them on one thread into the WAV. append
 * stores the samples and each batch's size, take_batch cuts the same batches out again, and
 * convert appends the result to the file. end joins the thread, which is what lets close and the
 * destructor touch wav_ without a lock.
 */
#include "host/recorded_sound.h"

#include <stdexcept>

namespace trelk {

RecordedSound::RecordedSound(const std::filesystem::path& path, double from_hz, std::uint32_t rate_hz)
    : wav_(path, rate_hz), resampler_(from_hz, rate_hz), thread_([this] { convert_batches(); }) {}

RecordedSound::~RecordedSound() {
  {
    const std::lock_guard lock(mutex_);
    pending_.clear();
    pending_batches_.clear();
  }
  end(false);
  wav_.discard();  // nothing after close
}

void RecordedSound::append(std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  std::unique_lock lock(mutex_);
  // At 1,048,576 samples pending the caller sleeps until 524,288 or fewer are left; one batch may
  // still carry the queue past the limit.
  if (pending_.size() >= kMostPending) {
    appender_waits_ = true;
    taken_.wait(lock, [this] { return pending_.size() <= kMostPending / 2; });
    appender_waits_ = false;
  }
  if (ending_) return;
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  pending_batches_.push_back(samples.size());
  if (thread_waits_) wake_.notify_one();
}

void RecordedSound::end(bool last_samples) {
  {
    const std::lock_guard lock(mutex_);
    if (ending_) return;
    ending_ = true;
    last_samples_ = last_samples;
    wake_.notify_one();
  }
  // Joined with the mutex released, as the thread needs it to take what is left; a second call
  // returned above, so the join runs once.
  thread_.join();
}

bool RecordedSound::close() {
  // Sound that could not all be converted would make a WAV that looks whole.
  if (!converted_all_) {
    wav_.discard();
    return false;
  }
  return wav_.close();
}

bool RecordedSound::take_batch(std::vector<std::int16_t>& batch) {
  std::unique_lock lock(mutex_);
  thread_waits_ = true;
  wake_.wait(lock, [this] { return ending_ || !pending_batches_.empty(); });
  thread_waits_ = false;
  // Empty here means ending_ is set too, so batches still pending at the end are handed out first.
  if (pending_batches_.empty()) return false;
  const auto size = static_cast<std::ptrdiff_t>(pending_batches_.front());
  pending_batches_.pop_front();
  batch.assign(pending_.begin(), pending_.begin() + size);
  pending_.erase(pending_.begin(), pending_.begin() + size);
  if (appender_waits_ && pending_.size() <= kMostPending / 2) taken_.notify_one();
  return true;
}

void RecordedSound::convert_batches() {
  std::vector<std::int16_t> batch;
  while (take_batch(batch)) {
    // After a failure the batches are still taken, though not converted, so an appender waiting
    // for room is woken.
    if (converted_all_) convert([&] { resampler_.convert(batch, converted_); });
  }
  const std::lock_guard lock(mutex_);
  if (last_samples_ && converted_all_) convert([&] { resampler_.finish(converted_); });
}

void RecordedSound::convert(const std::function<void()>& step) {
  try {
    converted_.clear();
    step();
    wav_.append(converted_);
  } catch (...) {  // on its own thread: the recording says the sound is not whole
    converted_all_ = false;
  }
}

}  // namespace trelk
