#pragma once
// A recording's audio.wav: the machine's samples converted to the file's rate
// and written on a thread of its own, so that a recording keeps the machine's
// pace. The batches are converted one by one in the order given, as the
// caller would have converted them itself, so the file holds the same bytes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "formats/wav_file.h"
#include "host/audio_resampler.h"

namespace trelk {

class RecordedSound {
 public:
  // Throws std::runtime_error when the file or the converter cannot be made.
  RecordedSound(const std::filesystem::path& path, double from_hz, std::uint32_t rate_hz);
  // Without end and close (a run stopped by an error), the sound is not
  // whole: the batches not converted yet are dropped and the file goes, the
  // path staying as it was.
  ~RecordedSound();
  RecordedSound(const RecordedSound&) = delete;
  RecordedSound& operator=(const RecordedSound&) = delete;

  // A batch of samples at `from_hz`; dropped after end.
  void append(std::span<const std::int16_t> samples);
  // Waits until every batch is in the file; with `last_samples`, the
  // converter's last ones too.
  void end(bool last_samples);
  // After end: writes the sizes into the header. False when something could
  // not be written, and false with no file when some sound could not be
  // converted.
  bool close();
  // After end: drops the file, the path stays as it was.
  void discard() { wav_.discard(); }

 private:
  // Some 19 s of the machine's sound: a run whose program only waits makes it
  // faster than it is converted, and the conversion catches up later, while
  // the program draws. Beyond it the run waits for the conversion, until half
  // of it is converted, not woken for every batch taken.
  static constexpr std::size_t kMostPending = std::size_t{1} << 20;

  // The next batch, waiting for one; false at the end.
  bool take_batch(std::vector<std::int16_t>& batch);
  void convert_batches();
  // Runs `step` (a conversion into converted_) and appends what it made.
  void convert(const std::function<void()>& step);

  WavFile wav_;
  AudioResampler resampler_;
  std::vector<std::int16_t> converted_;
  std::mutex mutex_;
  std::condition_variable wake_;             // a batch came, or the end
  std::condition_variable taken_;            // the thread took the pending batches
  std::deque<std::int16_t> pending_;         // samples of the batches not yet taken
  std::deque<std::size_t> pending_batches_;  // their sizes, in order
  bool ending_ = false;
  bool last_samples_ = false;
  bool thread_waits_ = false;    // for a batch
  bool appender_waits_ = false;  // for room
  bool converted_all_ = true;
  std::thread thread_;  // the last member: it starts once the others are made
};

}  // namespace trelk
