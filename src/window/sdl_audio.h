#pragma once
// The sound: one SDL audio device at its own rate, taking what a listener
// hears (16-bit mono at SoundMixer::kRateHz) converted to that rate by the
// resampler, through a queue of ours (window/audio_feed.h), which tells how
// much of the device's buffer is still to play. The queue is kept short
// (window/audio_queue.h). Without a device the sound is dropped and the run
// goes on silent. The volume is a gain on what the device gets; a recording
// keeps what the machine played.
//
// A sound server never holds the run: the device is opened on a thread of its
// own (the run starts silent and the sound joins when the device is there), a
// device that stops taking sound for kStallLimit leaves the run silent with
// one line on `notes`, and closing the device waits at most kCloseLimit.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "host/polyphase_resampler.h"
#include "window/audio_queue.h"
#include "window/audio_stats.h"
#include "window/sample_gain.h"

namespace trelk {

class SdlAudio {
 public:
  static constexpr std::chrono::milliseconds kStallLimit{1000};
  static constexpr std::chrono::milliseconds kCloseLimit{1000};

  // Writes one line to `notes` when there is no sound device, and the
  // figures of the run's sound when it ends if `report_stats`. The samples
  // play at `volume_percent`.
  SdlAudio(std::ostream& notes, int volume_percent, bool report_stats);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A device that plays, or that is still being opened.
  bool open() const { return !silent_; }
  // `ahead`: how long until the wall clock reaches the machine's.
  void play(std::span<const std::int16_t> samples, std::chrono::nanoseconds ahead);
  // Closes the device, waiting at most kCloseLimit. False, after a line on
  // `notes`, when it did not close in that time: its threads are left to the
  // process's end, and SDL must not be ended (its end would wait for them).
  bool close();

 private:
  struct Device;  // shared with the threads that open and close it

  bool take_device();
  void go_silent(const std::string& why);
  bool stalled(std::size_t queued);

  void* alsa_;  // ALSA's library, kept quiet while we hold it
  std::ostream& notes_;
  bool report_stats_;
  std::shared_ptr<Device> device_;
  SDL_AudioDeviceID id_ = 0;  // once the device is open and taken; 0 before
  bool silent_ = false;       // no device, or one that stopped taking sound
  bool closed_ = false;
  bool close_finished_ = true;
  double rate_hz_ = 0;                                // the device's
  std::size_t queued_after_ = 0;                      // what the queue held after the last batch
  std::chrono::steady_clock::time_point last_taken_;  // when the device last took sound
  std::optional<AudioQueueBounds> bounds_;            // at the device's rate
  std::optional<PolyphaseResampler> resampler_;
  std::vector<std::int16_t> converted_;
  std::vector<std::int16_t> silence_;
  SampleGain gain_;
  std::vector<std::int16_t> scaled_;
  AudioStats stats_;
};

}  // namespace trelk
