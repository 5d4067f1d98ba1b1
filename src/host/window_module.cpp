#include "host/window_module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace trelk {

namespace {

struct ModuleCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using ModuleHandle = std::unique_ptr<void, ModuleCloser>;

// The host the module made, and the module, which must outlive it.
class ModuleHost : public HostLink {
 public:
  ModuleHost(ModuleHandle module, std::unique_ptr<HostLink> host)
      : module_(std::move(module)), host_(std::move(host)) {}

  void clock_jumped(Ticks now) override { host_->clock_jumped(now); }
  void present_frame(Ticks now, Monitor& monitor) override { host_->present_frame(now, monitor); }
  bool takes_sound() const override { return host_->takes_sound(); }
  void play_samples(std::span<const std::int16_t> samples) override { host_->play_samples(samples); }
  void card_played(std::span<const std::uint8_t> bytes) override { host_->card_played(bytes); }

 private:
  ModuleHandle module_;
  std::unique_ptr<HostLink> host_;
};

}  // namespace

std::unique_ptr<HostLink> open_window_host(const char* module_path, const HostOptions& options, Machine& machine,
                                           MachineInput& input, std::ostream& notes) {
  // Never unloaded: the libraries it brings (the display's, the GL driver's
  // threads) may still be in use until the process ends, and what the module
  // scheduled on the machine with its own copy of the machine's code (a held
  // key's repeat) may be destroyed after the host.
  ModuleHandle module(dlopen(module_path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!module) throw std::runtime_error(std::string("cannot load the window host: ") + dlerror());
  const auto entry = reinterpret_cast<WindowHostEntry>(dlsym(module.get(), kWindowHostEntry));
  if (entry == nullptr) throw std::runtime_error(std::string("the window host has no entry: ") + module_path);
  std::unique_ptr<HostLink> host(entry(options, machine, input, notes));
  return std::make_unique<ModuleHost>(std::move(module), std::move(host));
}

}  // namespace trelk
