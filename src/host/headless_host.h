#pragma once
// A host without display or sound device: the machine runs in its own time,
// as fast as it can, and what the screen shows is reported in text.
#include <ostream>

#include "platform/host_link.h"
#include "platform/machine.h"

namespace trelk {

class HeadlessHost : public HostLink {
 public:
  void clock_jumped(Ticks) override {}

  // When the display is in text mode, its non-blank rows.
  static void report_text_screen(Machine& machine, std::ostream& out);
};

}  // namespace trelk
