#pragma once
// The sound: one SDL audio device taking what a listener hears, 16-bit mono
// at SoundMixer::kRateHz, through SDL's queue (SDL converts for a device that
// wants another form). The queue is kept short (host/audio_queue.h). Without
// a device the sound is dropped and the run goes on silent.
#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

namespace trelk {

class SdlAudio {
 public:
  // Writes one line to `notes` when there is no sound device.
  explicit SdlAudio(std::ostream& notes);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(std::span<const std::int16_t> samples);

 private:
  SDL_AudioDeviceID device_ = 0;  // 0: none, silent
  std::vector<std::int16_t> silence_;
};

}  // namespace trelk
