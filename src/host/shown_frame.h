#pragma once
// The frame a host shows, taken from the monitor again only when the picture
// may have changed (its version moved, or the monitor cannot tell), and
// reported as new only when it differs from what is shown.
#include <cstdint>
#include <optional>

#include "platform/monitor.h"

namespace trelk {

class ShownFrame {
 public:
  // True when what the monitor shows now is new: the first frame, or one
  // that differs from the last.
  bool take(Monitor& monitor);

  bool any() const { return shown_any_; }
  const Frame& frame() const { return shown_; }

 private:
  Frame taken_;
  Frame shown_;
  std::optional<std::uint64_t> shown_version_;  // of shown_, when the monitor could tell
  bool shown_any_ = false;
};

}  // namespace trelk
