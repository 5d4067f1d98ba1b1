#pragma once
// A recording of a run: the host the machine is given, which records what
// the machine shows and plays and passes every call on to the host it wraps
// (host/recorder.h has what it writes).
#include "platform/host_link.h"

namespace trelk {

class RunRecording : public HostLink {
 public:
  // Completes the files; what comes later is passed on but not recorded.
  // Throws std::runtime_error, saying what was kept, when something could not
  // be written. A recording destroyed without it (a run ended by an error)
  // leaves none of frames.tsv, audio.wav and dsp.u8; the pictures written
  // stay.
  virtual void finish() = 0;
};

}  // namespace trelk
