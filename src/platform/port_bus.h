#pragma once
// The I/O port space. A device claims its ports through a PortClaim that it
// owns; the claim is released when the device is destroyed. A port that no
// device claims reads FFh, as an empty bus does, and ignores writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace trelk {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t in8(std::uint16_t port) = 0;
  virtual void out8(std::uint16_t port, std::uint8_t value) = 0;
};

class PortBus;

class PortClaim {
 public:
  PortClaim() = default;
  PortClaim(PortBus& bus, std::uint16_t first, std::uint16_t count, PortDevice& device);
  ~PortClaim();
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;
  PortClaim(PortClaim&& other) noexcept;
  PortClaim& operator=(PortClaim&& other) noexcept;

 private:
  void release();
  PortBus* bus_ = nullptr;
  std::uint16_t first_ = 0;
  std::uint16_t count_ = 0;
};

class PortBus {
 public:
  PortBus();
  PortBus(const PortBus&) = delete;
  PortBus& operator=(const PortBus&) = delete;

  std::uint8_t in8(std::uint16_t port) {
    PortDevice* device = device_at(port);
    const std::uint8_t value = device != nullptr ? device->in8(port) : 0xFF;
    if (watch_) watch_(port, value, false);
    return value;
  }
  void out8(std::uint16_t port, std::uint8_t value) {
    if (PortDevice* device = device_at(port)) device->out8(port, value);
    if (watch_) watch_(port, value, true);
  }
  // A 16-bit access is two byte accesses: the low byte at port, the high at port + 1.
  std::uint16_t in16(std::uint16_t port);
  void out16(std::uint16_t port, std::uint16_t value);

  // Told of every byte access once the device has taken it: the port, the
  // byte read or written, and whether it was a write. Tests record with it in
  // what order a unit programs a device. Empty: nobody watches.
  using Watch = std::function<void(std::uint16_t port, std::uint8_t value, bool write)>;
  void set_watch(Watch watch) { watch_ = std::move(watch); }

 private:
  friend class PortClaim;
  static constexpr std::size_t kPagePorts = 256;
  using Page = std::array<PortDevice*, kPagePorts>;
  PortDevice* device_at(std::uint16_t port) const {
    const Page* page = pages_[port / kPagePorts].get();
    return page != nullptr ? (*page)[port % kPagePorts] : nullptr;
  }
  PortDevice*& slot(std::uint32_t port);

  // A machine claims a few dozen ports: a page of them is made at its first claim.
  std::array<std::unique_ptr<Page>, 0x10000 / kPagePorts> pages_;
  Watch watch_;
};

}  // namespace trelk
