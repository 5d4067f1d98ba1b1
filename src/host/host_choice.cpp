#include "host/host_choice.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/headless_host.h"
#include "host/window_module.h"

namespace trelk {

namespace {

// The window module's path, beside this program's own file.
std::string window_module_path() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return TRELK_WINDOW_MODULE;
  return (self.parent_path() / TRELK_WINDOW_MODULE).lexically_normal().string();
}

std::unique_ptr<HostLink> headless(const HostOptions& options, std::ostream& notes) {
  if (options.stats) notes << "gameover: a headless run plays no sound: no sound figures\n";
  return std::make_unique<HeadlessHost>(options.realtime);
}

}  // namespace

std::unique_ptr<HostLink> choose_host(const HostOptions& options, Machine& machine, MachineInput& input,
                                      std::ostream& notes) {
  if (options.headless) return headless(options, notes);
#ifdef TRELK_WINDOW_MODULE
  try {
    return open_window_host(window_module_path().c_str(), options, machine, input, notes);
  } catch (const std::runtime_error& e) {
    notes << "gameover: no display (" << e.what() << "); the run is headless\n";
  }
#else
  static_cast<void>(machine);
  static_cast<void>(input);
  notes << "gameover: no display (built without a window); the run is headless\n";
#endif
  return headless(options, notes);
}

}  // namespace trelk
