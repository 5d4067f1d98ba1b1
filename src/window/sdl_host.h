#pragma once
// The windowed host: the machine paced to the wall clock, its screen in a
// window, its sound on the audio device, the keyboard, a game controller and
// the mouse as its input. The host sleeps only until the next thing due: a
// changed picture at its time, or, while the picture stays, once the machine
// is kWaitLead ahead (the sound's queue holds what the machine played ahead).
// SDL's events are looked for after every sleep, whenever the machine's clock
// moves on (at most every kInputInterval of machine time) and at every frame;
// SDL is asked for them only when the display's connection has something (one
// read of it, where SDL's own look reads it several times), SDL queued some
// of its own, or a game controller is read. A frame is drawn only when the
// picture or the window changed. F12 writes the picture shown as a screenshot
// and names the file on `notes`; Alt+Enter toggles fullscreen. A lost
// connection to the display, or the window destroyed by another client, ends
// the run as a closed window does.
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "host/host_options.h"
#include "host/machine_input.h"
#include "host/realtime_pacer.h"
#include "host/screenshots.h"
#include "host/shown_frame.h"
#include "platform/host_link.h"
#include "platform/machine.h"
#include "window/sdl_audio.h"
#include "window/sdl_display_watch.h"
#include "window/sdl_input.h"
#include "window/sdl_window.h"

namespace trelk {

class SdlHost : public HostLink {
 public:
  // A wait wakes the host about 30 times a second, where each timer tick,
  // retrace and sound block would wake it; a key taken after the sleep
  // reaches the machine at most this much after it was pressed.
  static constexpr RealtimePacer::Nanos kWaitLead = std::chrono::milliseconds(30);
  // A changed picture is shown within this of its time.
  static constexpr RealtimePacer::Nanos kFrameSlack = std::chrono::milliseconds(1);

  // Throws std::runtime_error, saying why, when there is no display to open a
  // window on. Notes about the run (no sound device, and the sound's figures
  // at the end with --stats) go to `notes`.
  static std::unique_ptr<SdlHost> open(const HostOptions& options, Machine& machine, MachineInput& input,
                                       std::ostream& notes);
  ~SdlHost() override;

  void clock_jumped(Ticks now) override;
  void present_frame(Ticks now, Monitor& monitor) override;
  bool takes_sound() const override { return audio_.open(); }
  void play_samples(std::span<const std::int16_t> samples) override;

 private:
  // SDL itself, up from before the first member below until after the last.
  // Without a display, SDL is left as it is: its end would wait on the display.
  struct Video {
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    bool abandoned = false;
  };

  SdlHost(const HostOptions& options, Machine& machine, MachineInput& input, std::ostream& notes);
  void take_events();
  void take_screenshot();

  SdlDisplayWatch display_watch_;  // outlives SDL's video
  Video video_;
  SdlWindow window_;
  SdlAudio audio_;
  SdlInput input_;
  RealtimePacer pacer_;
  Screenshots screenshots_;
  std::ostream& notes_;
  Machine& machine_;
  ShownFrame shown_;  // what the window shows
  Ticks last_pump_ = 0;
};

}  // namespace trelk
