/*
 * Skips the capture while a known version stands still; otherwise captures into a spare frame,
 * swapped in when it is the first or differs.
 */
#include "host/shown_frame.h"

#include <utility>

namespace trelk {

bool ShownFrame::take(Monitor& monitor) {
  const auto version = monitor.picture_version();
  if (shown_any_ && version && version == shown_version_) return false;
  monitor.capture(taken_);
  shown_version_ = version;
  if (shown_any_ && taken_.kind == shown_.kind && taken_.bytes == shown_.bytes) return false;
  std::swap(shown_, taken_);
  shown_any_ = true;
  return true;
}

}  // namespace trelk
