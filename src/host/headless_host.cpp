#include "host/headless_host.h"

namespace trelk {

void HeadlessHost::report_text_screen(Machine& machine, std::ostream& out) {
  if (machine.bios_video().mode() != BiosVideo::kTextMode) return;
  for (const std::string& row : machine.text_screen().rows()) {
    if (!row.empty()) out << row << '\n';
  }
}

}  // namespace trelk
