#pragma once
// The browser host: the machine paced to the page's frames, its screen on the
// page's canvas, its sound to Web Audio, the keyboard and a game controller as
// its input. The program keeps its own loop: whenever the machine's clock runs
// ahead of the wall clock the host yields to the browser until the next
// animation frame (the module is built with Asyncify), so nothing busy-waits
// and a hidden tab, which gets no frames, sleeps. Keys come from the page's
// key events by physical place (host/pc_keys.h) and reach the machine's input
// (host/machine_input.h) a tick after the host next runs; the keyboard makes
// its own typematic repeats. A controller connected when the run starts fits a
// game port: the first connected drives stick A with its first stick and
// buttons 1 and 2, the second stick B, as in the window. A stick keeps its
// controller while that stays connected; then it is centred and the next
// controller connected takes it. Only changes are sent. The keys and the
// controllers are taken at every frame and on clock jumps at most every
// kInputInterval of machine time, as the window takes its events.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/key_names.h"
#include "host/machine_input.h"
#include "host/realtime_pacer.h"
#include "host/screen_image.h"
#include "host/shown_frame.h"
#include "platform/host_link.h"
#include "platform/machine.h"

namespace trelk {

class WebHost : public HostLink {
 public:
  // `hold_at`: the machine stops there and the page keeps its picture (the
  // browser test compares it with a headless run's).
  WebHost(Machine& machine, MachineInput& input, std::optional<Ticks> hold_at);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void clock_jumped(Ticks now) override;
  void present_frame(Ticks now, Monitor& monitor) override;
  bool takes_sound() const override { return true; }
  void play_samples(std::span<const std::int16_t> samples) override;

  // A key event of the page, by its KeyboardEvent.code; false when the key is
  // not one of the machine's, so that the browser keeps it.
  bool take_key(const char* code, bool down, bool repeat);
  // The page lost the focus: every key held comes up.
  void release_keys();

 private:
  void pace(Ticks now);
  void take_input(Ticks now);
  void take_controllers();
  void hold_forever();

  Machine& machine_;
  MachineInput& input_;
  std::optional<Ticks> hold_at_;
  RealtimePacer pacer_;
  std::vector<KeyChange> keys_;  // taken from the page, not yet sent
  std::vector<Key> held_;        // sent down and not yet up
  ScreenImage image_;
  ShownFrame shown_;
  // What the game port was last sent, so that only changes reach the machine.
  std::array<std::int16_t, GamePort::kSticks * GamePort::kAxes> axes_{};
  std::array<bool, GamePort::kSticks * GamePort::kButtons> buttons_{};
  std::array<std::optional<int>, GamePort::kSticks> pads_{};  // the browser's index of each stick's controller
  Ticks last_input_ = 0;
};

}  // namespace trelk
