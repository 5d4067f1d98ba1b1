/*
 * Lets the machine run freely or holds it to the wall clock, depending on whether a pacer exists,
 * and prints the text screen on request.
 */
#include "host/headless_host.h"

namespace trelk {

HeadlessHost::HeadlessHost(bool realtime) {
  if (realtime) pacer_.emplace();
}

HeadlessHost::HeadlessHost(RealtimePacer pacer) : pacer_(std::move(pacer)) {}

void HeadlessHost::clock_jumped(Ticks now) {
  if (pacer_) pacer_->pace(now);
}

void HeadlessHost::present_frame(Ticks now, Monitor&) {
  if (pacer_) pacer_->pace(now);
}

void HeadlessHost::report_text_screen(Machine& machine, std::ostream& out) {
  if (machine.bios_video().mode() != BiosVideo::kTextMode) return;
  // Blank rows are skipped, so the report does not keep the screen's vertical spacing.
  for (const std::string& row : machine.text_screen().rows()) {
    if (!row.empty()) out << row << '\n';
  }
}

}  // namespace trelk
