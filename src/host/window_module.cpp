/*
 * Finds the module's entry by name and takes ownership of the host it returns; the cast is
 * unchecked, so the module must match WindowHostEntry exactly.
 */
#include "host/window_module.h"

#include "host/host_module.h"

namespace trelk {

std::unique_ptr<HostLink> open_window_host(const char* module_path, const HostOptions& options, Machine& machine,
                                           MachineInput& input, std::ostream& notes) {
  const auto entry = reinterpret_cast<WindowHostEntry>(module_entry(module_path, kWindowHostEntry, "the window host"));
  return std::unique_ptr<HostLink>(entry(options, machine, input, notes));
}

}  // namespace trelk
