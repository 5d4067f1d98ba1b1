#include "host/sdl_audio.h"

#include <dlfcn.h>

#include <string>

#include "host/audio_queue.h"
#include "platform/sound_mixer.h"

namespace trelk {

namespace {

// Asked for; the device may choose its own rate, which the resampler then serves.
constexpr int kWantedRateHz = 48'000;
// The device's own buffer: about 5 ms, well inside the queue's lead. A power
// of two: SDL's audio thread fills it in such steps.
constexpr Uint16 kDeviceBufferSamples = 256;

// ALSA's own error lines (a machine without a sound card gets a screenful)
// say no more than the one line we print; its library is SDL's to load, so it
// is reached by name. Gives the library's handle, or null without ALSA.
void quiet_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void* quiet_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return nullptr;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quiet_alsa_error);
  return alsa;
}

// The device, or 0 with the reason in `why`.
SDL_AudioDeviceID open_device(SDL_AudioSpec& got, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  // Without a device the subsystem stays up until SDL ends: quitting it now
  // would wait for its device watcher's next look, up to a tenth of a second
  // before the first frame.
  if (device == 0) why = SDL_GetError();
  return device;
}

}  // namespace

SdlAudio::SdlAudio(std::ostream& notes, int volume_percent, bool report_stats)
    : alsa_(quiet_alsa()),
      notes_(notes),
      report_stats_(report_stats),
      silence_(kAudioLeadSamples, 0),
      gain_(volume_percent) {
  std::string why;
  SDL_AudioSpec got{};
  device_ = open_device(got, why);
  if (device_ == 0) {
    notes << "gameover: no sound device (" << why << "); the run is silent\n";
    return;
  }
  rate_hz_ = got.freq;
  device_buffer_ = got.samples;
  resampler_.emplace(SoundMixer::kRateHz, rate_hz_);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
    if (report_stats_) stats_.report(notes_);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (alsa_ != nullptr) dlclose(alsa_);
}

void SdlAudio::play(std::span<const std::int16_t> samples, std::chrono::nanoseconds ahead) {
  if (device_ == 0) return;
  if (!gain_.changes_nothing()) {
    gain_.apply(samples, scaled_);
    samples = scaled_;
  }
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  if (queued > 0) resampler_->set_speed(audio_speed(queued));
  converted_.clear();
  resampler_->convert(samples, converted_);
  const auto ahead_samples = static_cast<std::size_t>(std::chrono::duration<double>(ahead).count() * rate_hz_);
  const AudioQueuePlan plan = plan_audio_queue(queued, converted_.size(), ahead_samples);
  if (plan.silence > 0) {
    SDL_QueueAudio(device_, silence_.data(), static_cast<Uint32>(plan.silence * sizeof(std::int16_t)));
  }
  if (plan.keep > 0) {
    SDL_QueueAudio(device_, converted_.data(), static_cast<Uint32>(plan.keep * sizeof(std::int16_t)));
  }
  if (plan.silence + plan.keep > 0) stats_.note_batch(queued, queued + plan.silence + plan.keep, device_buffer_, rate_hz_, ahead_samples);
}

}  // namespace trelk
