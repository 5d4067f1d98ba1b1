#include "host/sdl_audio.h"

#include <string>

#include "host/audio_queue.h"
#include "platform/sound_mixer.h"

namespace trelk {

namespace {

// The device's own buffer: about 12 ms, well inside the queue's lead.
constexpr Uint16 kDeviceBufferSamples = 512;

// The device, or 0 with the reason in `why`.
SDL_AudioDeviceID open_device(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(SoundMixer::kRateHz);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return device;
}

}  // namespace

SdlAudio::SdlAudio(std::ostream& notes) : silence_(kAudioLeadSamples, 0) {
  std::string why;
  device_ = open_device(why);
  if (device_ == 0) {
    notes << "gameover: no sound device (" << why << "); the run is silent\n";
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(std::span<const std::int16_t> samples) {
  if (device_ == 0) return;
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  const AudioQueuePlan plan = plan_audio_queue(queued, samples.size());
  if (plan.silence > 0) {
    SDL_QueueAudio(device_, silence_.data(), static_cast<Uint32>(plan.silence * sizeof(std::int16_t)));
  }
  if (plan.keep > 0) SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(plan.keep * sizeof(std::int16_t)));
}

}  // namespace trelk
