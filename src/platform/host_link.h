#pragma once
#include <cstdint>
#include <span>

#include "platform/clock.h"

namespace trelk {

class Monitor;

// What the machine asks of whoever runs it. The machine calls `clock_jumped`
// whenever a wait moves its clock forward: a real-time host sleeps there until
// the wall clock catches up, a headless one returns at once.
class HostLink {
 public:
  virtual ~HostLink() = default;
  virtual void clock_jumped(Ticks now) = 0;
  // What the monitor shows may have changed: at every vertical retrace, at a
  // mode change and when the run ends. The host captures it if it wants it.
  virtual void present_frame(Ticks, Monitor&) {}
  // Whether the host takes what a listener hears: the machine mixes the
  // sound only for a host that does.
  virtual bool takes_sound() const { return false; }
  // What a listener hears: 16-bit mono samples at SoundMixer::kRateHz, in
  // order and without gaps; only when the host takes sound.
  virtual void play_samples(std::span<const std::int16_t>) {}
  // Every byte the sound card's DSP played, in order.
  virtual void card_played(std::span<const std::uint8_t>) {}
};

}  // namespace trelk
