#pragma once
// An X server of its own for a test that needs a display (Xvfb, on the first
// free display number from kFirstDisplay up), stopped at the end or on demand.
#include <optional>
#include <string>

namespace trelk::testing {

class VirtualDisplay {
 public:
  static constexpr int kFirstDisplay = 95;

  // The display when a server is up and answering, else nothing.
  static std::optional<VirtualDisplay> start();
  ~VirtualDisplay();
  VirtualDisplay(VirtualDisplay&& other) noexcept;
  VirtualDisplay& operator=(VirtualDisplay&&) = delete;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }  // ":95"
  // Ends the server now, and with it every connection to it, and waits for it.
  void kill();

 private:
  VirtualDisplay(int pid, std::string name) : pid_(pid), name_(std::move(name)) {}

  int pid_ = -1;
  std::string name_;
};

}  // namespace trelk::testing
