/*
 * Writes a recording's files in the order they were added while several threads encode the
 * pictures among them. The caller copies its bytes into a slot and queues a job; an encoder takes
 * the job, compresses it outside the lock, then waits for its turn to write. One mutex and one
 * condition variable guard the queue, the counters and the first failure. That failure reaches the
 * caller once, from a later add or from finish.
 */
#include "host/recorded_pictures.h"

#include <stdexcept>
#include <utility>

#include "formats/png_file.h"
#include "system/output_file.h"

namespace trelk {

RecordedPictures::RecordedPictures() {
  try {
    for (std::size_t i = 0; i < encoders_.size(); ++i) {
      encoders_[i] = std::thread([this, i] { encode_files(pngs_[i]); });
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, and destroying a thread
    // that is still joinable ends the process, so those already started are joined here.
    static_cast<void>(finish());
    throw;
  }
}

RecordedPictures::~RecordedPictures() { static_cast<void>(finish()); }

std::optional<RecordedPictures::Failure> RecordedPictures::add_picture(const std::filesystem::path& path, int width,
                                                                       int height, std::span<const std::uint8_t> rgb) {
  return add(Job{path, width, height}, rgb);
}

std::optional<RecordedPictures::Failure> RecordedPictures::add_file(const std::filesystem::path& path,
                                                                    std::span<const std::uint8_t> bytes) {
  return add(Job{path}, bytes);
}

// The file number and slot are picked before added_ goes up, and the lock is dropped for the copy
// in between, so calls to add must not overlap.
std::optional<RecordedPictures::Failure> RecordedPictures::add(Job job, std::span<const std::uint8_t> bytes) {
  std::unique_lock lock(mutex_);
  if (ending_) return std::nullopt;
  const int file = added_;
  // Room: the file that last used this one's slot is done.
  changed_.wait(lock, [&] { return done_ >= file - kInFlight; });
  std::vector<std::uint8_t>& slot = slots_[static_cast<std::size_t>(file) % kSlots];
  lock.unlock();
  slot.assign(bytes.begin(), bytes.end());
  job.bytes = &slot;
  job.file = file;
  lock.lock();
  jobs_.push_back(std::move(job));
  ++added_;
  changed_.notify_all();
  // The files before the one whose slot this is are done, whatever the timing.
  return failure_up_to(file - kInFlight - 1);
}

std::optional<RecordedPictures::Failure> RecordedPictures::failure_up_to(int file) {
  // A failure in a file later than the caller asks about is kept back, so which call reports it
  // does not depend on thread timing.
  if (told_ || !failure_ || failure_->file > file) return std::nullopt;
  told_ = true;
  return failure_;
}

std::optional<RecordedPictures::Failure> RecordedPictures::finish() {
  std::unique_lock lock(mutex_);
  if (!ending_) {
    ending_ = true;
    changed_.notify_all();
    lock.unlock();
    for (std::thread& encoder : encoders_) {
      if (encoder.joinable()) encoder.join();
    }
    lock.lock();
  }
  return failure_up_to(added_);
}

void RecordedPictures::encode_files(std::vector<std::uint8_t>& png) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    // Reached with an empty queue only once ending_ is set, so jobs queued before finish are still
    // handled.
    if (jobs_.empty()) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    const bool failed = failure_.has_value();
    lock.unlock();
    std::span<const std::uint8_t> bytes = *job.bytes;
    std::exception_ptr error;
    // After a failure, later files are not encoded, but their jobs still take their turn so that
    // done_ keeps counting. A job without a width goes out as its bytes stand.
    if (!failed && job.width > 0) {
      try {
        encode_rgb_png(job.width, job.height, bytes, png);
        bytes = png;
      } catch (...) {  // on its own thread: whatever it was is said by the recorder
        error = std::current_exception();
      }
    }
    lock.lock();
    write_in_turn(lock, job, bytes, error);
  }
}

void RecordedPictures::write_in_turn(std::unique_lock<std::mutex>& lock, const Job& job,
                                     std::span<const std::uint8_t> bytes, std::exception_ptr error) {
  // Jobs leave the queue in order, so the file whose turn it is already belongs to some encoder
  // and this wait cannot block on a queued one.
  changed_.wait(lock, [&] { return done_ == job.file; });
  if (!failure_ && !error) {
    lock.unlock();
    try {
      write_new_file(job.path, bytes);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
  }
  // Set only in turn, so the earliest failing file is the one kept, even if a later one failed to
  // encode sooner.
  if (error && !failure_) failure_ = Failure{job.file, error};
  ++done_;
  changed_.notify_all();
}

}  // namespace trelk
