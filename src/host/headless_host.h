#pragma once
// A host without display or sound device: the machine runs in its own time,
// as fast as it can (or, in real time, paced to the wall clock at every jump
// of its clock and at every frame, so that a program that never waits, such
// as the zoom, keeps to the wall clock too), and what the screen shows is
// reported in text.
#include <optional>
#include <ostream>

#include "host/realtime_pacer.h"
#include "platform/host_link.h"
#include "platform/machine.h"

namespace trelk {

class HeadlessHost : public HostLink {
 public:
  explicit HeadlessHost(bool realtime = false);
  explicit HeadlessHost(RealtimePacer pacer);

  void clock_jumped(Ticks now) override;
  void present_frame(Ticks now, Monitor& monitor) override;

  // When the display is in text mode, its non-blank rows.
  static void report_text_screen(Machine& machine, std::ostream& out);

 private:
  std::optional<RealtimePacer> pacer_;
};

}  // namespace trelk
