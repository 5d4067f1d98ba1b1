/*
 * Builds a module's path from the place of the running executable, then loads that shared object
 * and looks up one symbol in it, as an untyped pointer.
 */
#include "host/host_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace trelk {

std::string module_path(const char* from_program) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link the path stays relative, so it is resolved against the current folder.
  if (ec) return from_program;
  return (self.parent_path() / from_program).lexically_normal().string();
}

void* module_entry(const std::string& path, const char* entry, const std::string& what) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr) throw std::runtime_error("cannot load " + what + ": " + dlerror());
  void* found = dlsym(module, entry);
  // The module stays loaded (RTLD_NODELETE); only the handle goes.
  dlclose(module);
  if (found == nullptr) throw std::runtime_error(what + " has no entry: " + path);
  return found;
}

}  // namespace trelk
