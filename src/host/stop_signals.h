#pragma once
// Ctrl+C in the terminal (SIGINT) and SIGTERM end a run as a closed window
// does. The handler only notes the signal; the run looks at the note where it
// can be unwound safely, at the host's calls (every clock jump and frame), so
// that the exit steps run and the recording is completed. A second signal
// ends the process at once, as it would without the handler.
#include <csignal>
#include <memory>
#include <span>

#include "platform/host_link.h"

namespace trelk {

// Thrown at a host's call once a signal came; the run ends with exit_code().
struct Stopped {
  int signal;
  int exit_code() const { return 128 + signal; }  // as shells report a signal
};

class StopSignals {
 public:
  // Takes SIGINT and SIGTERM over until destroyed. One at a time.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that came, 0 while none did.
  static int pending();
  // Throws Stopped when a signal came.
  static void check();

 private:
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
};

// A HostLink that passes every call on to `host` and ends the run (Stopped)
// at the first clock jump or frame after a signal.
class StoppingHost : public HostLink {
 public:
  explicit StoppingHost(HostLink& host) : host_(host) {}

  void clock_jumped(Ticks now) override;
  void present_frame(Ticks now, Monitor& monitor) override;
  bool takes_sound() const override { return host_.takes_sound(); }
  void play_samples(std::span<const std::int16_t> samples) override { host_.play_samples(samples); }
  void card_played(std::span<const std::uint8_t> bytes) override { host_.card_played(bytes); }

 private:
  HostLink& host_;
};

}  // namespace trelk
