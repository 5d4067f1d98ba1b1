#include "host/recorded_pictures.h"

#include <stdexcept>
#include <utility>

#include "formats/png_file.h"
#include "system/output_file.h"

namespace trelk {

RecordedPictures::RecordedPictures() : thread_([this] { write_files(); }) {}

RecordedPictures::~RecordedPictures() { static_cast<void>(finish()); }

std::optional<RecordedPictures::Failure> RecordedPictures::add_picture(const std::filesystem::path& path, int width,
                                                                       int height, std::span<const std::uint8_t> rgb) {
  return add(Job{path, width, height}, rgb);
}

std::optional<RecordedPictures::Failure> RecordedPictures::add_file(const std::filesystem::path& path,
                                                                    std::span<const std::uint8_t> bytes) {
  return add(Job{path}, bytes);
}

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
  lock.lock();
  jobs_.push_back(std::move(job));
  ++added_;
  changed_.notify_all();
  // The files before the one whose slot this is are done, whatever the timing.
  return failure_up_to(file - kInFlight - 1);
}

std::optional<RecordedPictures::Failure> RecordedPictures::failure_up_to(int file) {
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
    thread_.join();
    lock.lock();
  }
  return failure_up_to(added_);
}

void RecordedPictures::write_files() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    const int file = done_;
    const bool failed = failure_.has_value();
    lock.unlock();
    if (!failed) write(job, file);
    lock.lock();
    ++done_;
    changed_.notify_all();
  }
}

void RecordedPictures::write(const Job& job, int file) {
  try {
    if (job.width > 0) {
      encode_rgb_png(job.width, job.height, *job.bytes, png_);
      write_new_file(job.path, png_);
    } else {
      write_new_file(job.path, *job.bytes);
    }
  } catch (...) {  // on its own thread: whatever it was is said by the recorder
    const std::lock_guard lock(mutex_);
    failure_ = Failure{file, std::current_exception()};
  }
}

}  // namespace trelk
