#include "window/sdl_audio.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound_mixer.h"
#include "window/audio_feed.h"

namespace trelk {

namespace {

// Asked for; the device may choose its own rate, which the resampler then serves.
constexpr int kWantedRateHz = 48'000;
// The device's own buffer: 21 ms at 48 kHz. SDL's audio thread wakes for
// the sound server's requests, fewer with a larger buffer, so a larger one
// costs the host less while the program waits: 512 samples cost about twice
// as much. A power of two: SDL's own buffers go wrong with another size (768
// corrupted its heap on closing the dummy driver).
constexpr Uint16 kDeviceBufferSamples = 1024;

void SDLCALL feed_device(void* feed, Uint8* stream, int bytes) {
  const std::span out(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
  static_cast<AudioFeed*>(feed)->take(out, AudioFeed::Clock::now());
}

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
SDL_AudioDeviceID open_device(AudioFeed& feed, SDL_AudioSpec& got, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  wanted.callback = feed_device;
  wanted.userdata = &feed;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  // Without a device the subsystem stays up until SDL ends: quitting it now
  // would wait for its device watcher's next look, up to a tenth of a second
  // before the first frame.
  if (device == 0) why = SDL_GetError();
  // The device starts paused: nothing is taken yet.
  if (device != 0) feed.set_rate(got.freq);
  return device;
}

}  // namespace

// What the opening and the closing thread share with the host's, under `mutex`.
struct SdlAudio::Device {
  enum class State { kOpening, kOpen, kFailed, kClosing, kClosed };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::kOpening;
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec spec{};
  std::string why;  // of a failed opening
  AudioFeed feed;   // under SDL's lock of the device once it is open

  void set(State now) {
    const std::lock_guard lock(mutex);
    state = now;
    changed.notify_all();
  }
};

SdlAudio::SdlAudio(std::ostream& notes, int volume_percent, bool report_stats)
    : alsa_(quiet_alsa()),
      notes_(notes),
      report_stats_(report_stats),
      device_(std::make_shared<Device>()),
      gain_(volume_percent) {
  // A server that does not answer (stopped, or gone with its socket still
  // there) can keep the opening for half a minute: the run starts without it.
  std::thread([device = device_] {
    SDL_AudioSpec got{};
    std::string why;
    const SDL_AudioDeviceID id = open_device(device->feed, got, why);
    const std::lock_guard lock(device->mutex);
    device->id = id;
    device->spec = got;
    device->why = why;
    device->state = id != 0 ? Device::State::kOpen : Device::State::kFailed;
    device->changed.notify_all();
  }).detach();
}

SdlAudio::~SdlAudio() { static_cast<void>(close()); }

bool SdlAudio::take_device() {
  std::unique_lock lock(device_->mutex);
  if (device_->state == Device::State::kFailed) {
    const std::string why = device_->why;
    lock.unlock();
    silent_ = true;
    notes_ << "gameover: no sound device (" << why << "); the run is silent\n" << std::flush;
    return false;
  }
  if (device_->state != Device::State::kOpen) return false;
  id_ = device_->id;
  rate_hz_ = device_->spec.freq;
  lock.unlock();
  resampler_.emplace(SoundMixer::kRateHz, rate_hz_);
  bounds_.emplace(rate_hz_);
  silence_.assign(bounds_->lead, 0);
  last_taken_ = std::chrono::steady_clock::now();
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void SdlAudio::go_silent(const std::string& why) {
  silent_ = true;
  notes_ << "gameover: " << why << "; the run goes on silent\n" << std::flush;
}

bool SdlAudio::stalled(std::size_t queued) {
  const auto now = std::chrono::steady_clock::now();
  if (queued == 0 || queued < queued_after_) last_taken_ = now;
  return now - last_taken_ > kStallLimit;
}

void SdlAudio::play(std::span<const std::int16_t> samples, std::chrono::nanoseconds ahead) {
  if (silent_ || closed_ || (id_ == 0 && !take_device())) return;
  SDL_LockAudioDevice(id_);
  const std::size_t queued = device_->feed.queued();
  const std::size_t held = device_->feed.in_device(AudioFeed::Clock::now());
  SDL_UnlockAudioDevice(id_);
  if (SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED || stalled(queued)) {
    go_silent("the sound device stopped taking sound");
    return;
  }
  if (!gain_.changes_nothing()) {
    gain_.apply(samples, scaled_);
    samples = scaled_;
  }
  const auto ahead_samples = static_cast<std::size_t>(std::chrono::duration<double>(ahead).count() * rate_hz_);
  if (queued > 0) resampler_->set_speed(audio_speed(*bounds_, queued + held, ahead_samples));
  converted_.clear();
  resampler_->convert(samples, converted_);
  const AudioQueuePlan plan = plan_audio_queue(*bounds_, queued, converted_.size(), ahead_samples, held);
  SDL_LockAudioDevice(id_);
  device_->feed.push(std::span(silence_).first(plan.silence));
  device_->feed.push(std::span(converted_).first(plan.keep));
  SDL_UnlockAudioDevice(id_);
  queued_after_ = queued + plan.silence + plan.keep;
  if (plan.silence + plan.keep > 0) stats_.note_batch(queued, queued_after_, held, rate_hz_, ahead_samples);
  if (plan.keep < converted_.size()) stats_.note_dropped(converted_.size() - plan.keep, rate_hz_);
}

bool SdlAudio::close() {
  if (closed_) return close_finished_;
  closed_ = true;
  close_finished_ = false;
  if (id_ != 0 && report_stats_) stats_.report(notes_);
  std::unique_lock lock(device_->mutex);
  const auto settled = [this] { return device_->state != Device::State::kOpening; };
  if (!device_->changed.wait_for(lock, kCloseLimit, settled)) {
    notes_ << "gameover: the sound server never answered; the run was silent\n" << std::flush;
    return false;
  }
  if (device_->state == Device::State::kFailed && !silent_) {
    notes_ << "gameover: no sound device (" << device_->why << "); the run is silent\n" << std::flush;
  }
  if (device_->state == Device::State::kOpen) {
    device_->state = Device::State::kClosing;
    std::thread([device = device_] {
      SDL_CloseAudioDevice(device->id);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      device->set(Device::State::kClosed);
    }).detach();
    const auto closed = [this] { return device_->state == Device::State::kClosed; };
    if (!device_->changed.wait_for(lock, kCloseLimit, closed)) {
      notes_ << "gameover: the sound device did not close in time; it is left to the end of the process\n"
             << std::flush;
      return false;
    }
  }
  lock.unlock();
  if (alsa_ != nullptr) dlclose(alsa_);
  alsa_ = nullptr;
  close_finished_ = true;
  return true;
}

}  // namespace trelk
