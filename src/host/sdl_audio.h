#pragma once
// The sound: one SDL audio device taking what a listener hears, 16-bit mono
// at SoundMixer::kRateHz, through SDL's queue (SDL converts for a device that
// wants another form). The queue is kept short (host/audio_queue.h). Without
// a device the sound is dropped and the run goes on silent. The volume is a
// gain on what the device gets; a recording keeps what the machine played.
#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "host/sample_gain.h"

namespace trelk {

class SdlAudio {
 public:
  // Writes one line to `notes` when there is no sound device. The samples
  // play at `volume_percent`.
  SdlAudio(std::ostream& notes, int volume_percent);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(std::span<const std::int16_t> samples);

 private:
  void* alsa_;                    // ALSA's library, kept quiet while we hold it
  SDL_AudioDeviceID device_ = 0;  // 0: none, silent
  std::vector<std::int16_t> silence_;
  SampleGain gain_;
  std::vector<std::int16_t> scaled_;
};

}  // namespace trelk
