#include "host/stop_signals.h"

namespace trelk {

namespace {

// A signal handler reaches nothing but objects of static storage, so the note
// lives here; only its handler writes it, and only whole.
volatile std::sig_atomic_t came = 0;

extern "C" void note_signal(int signal) {
  if (came != 0) {
    // Asked twice: the run did not end in time, so the process ends now.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    return;
  }
  came = signal;
}

void take(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // Sleeps and reads go on after the note: the run ends at its next safe point.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
}

}  // namespace

StopSignals::StopSignals() {
  came = 0;
  take(SIGINT, previous_int_);
  take(SIGTERM, previous_term_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previous_int_, nullptr);
  sigaction(SIGTERM, &previous_term_, nullptr);
}

int StopSignals::pending() { return came; }

void StopSignals::check() {
  if (const int signal = came; signal != 0) throw Stopped{signal};
}

void StoppingHost::clock_jumped(Ticks now) {
  StopSignals::check();
  host_.clock_jumped(now);
}

void StoppingHost::present_frame(Ticks now, Monitor& monitor) {
  host_.present_frame(now, monitor);
  StopSignals::check();
}

}  // namespace trelk
