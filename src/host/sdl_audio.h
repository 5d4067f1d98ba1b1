#pragma once
// The sound: one SDL audio device at its own rate, taking what a listener
// hears (16-bit mono at SoundMixer::kRateHz) converted to that rate by the
// resampler, through SDL's queue. The queue is kept short
// (host/audio_queue.h). Without a device the sound is dropped and the run
// goes on silent. The volume is a gain on what the device gets; a recording
// keeps what the machine played.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "host/audio_resampler.h"
#include "host/audio_stats.h"
#include "host/sample_gain.h"

namespace trelk {

class SdlAudio {
 public:
  // Writes one line to `notes` when there is no sound device, and the
  // figures of the run's sound when it ends if `report_stats`. The samples
  // play at `volume_percent`.
  SdlAudio(std::ostream& notes, int volume_percent, bool report_stats);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  // `ahead`: how long until the wall clock reaches the machine's.
  void play(std::span<const std::int16_t> samples, std::chrono::nanoseconds ahead);

 private:
  void* alsa_;                    // ALSA's library, kept quiet while we hold it
  std::ostream& notes_;
  bool report_stats_;
  SDL_AudioDeviceID device_ = 0;  // 0: none, silent
  double rate_hz_ = 0;            // the device's
  std::size_t device_buffer_ = 0;  // samples the device holds beyond its queue
  std::optional<AudioResampler> resampler_;
  std::vector<std::int16_t> converted_;
  std::vector<std::int16_t> silence_;
  SampleGain gain_;
  std::vector<std::int16_t> scaled_;
  AudioStats stats_;
};

}  // namespace trelk
