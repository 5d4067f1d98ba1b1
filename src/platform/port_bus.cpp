/*
 * Keeps the table from port number to device, in pages made on demand, and the claims that fill
 * and clear it. A claim writes its device into the slots and empties them again on release, and
 * moving a claim hands over that duty.
 */
#include "platform/port_bus.h"

#include <stdexcept>
#include <utility>

namespace trelk {

PortBus::PortBus() = default;

PortDevice*& PortBus::slot(std::uint32_t port) {
  if (port >= 0x10000) throw std::out_of_range("no such port");
  std::unique_ptr<Page>& page = pages_[port / kPagePorts];
  if (!page) page = std::make_unique<Page>();
  return (*page)[port % kPagePorts];
}

std::uint16_t PortBus::in16(std::uint16_t port) {
  // The low byte is read in its own statement because the operands of | have no fixed order, and
  // reads can change a device's state.
  const std::uint8_t low = in8(port);
  return static_cast<std::uint16_t>(low | (in8(static_cast<std::uint16_t>(port + 1)) << 8));
}

void PortBus::out16(std::uint16_t port, std::uint16_t value) {
  out8(port, static_cast<std::uint8_t>(value));
  out8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

PortClaim::PortClaim(PortBus& bus, std::uint16_t first, std::uint16_t count, PortDevice& device)
    : bus_(&bus), first_(first), count_(count) {
  // All ports are checked before one is taken, so a throw leaves no slot pointing at the device.
  // The 32-bit p lets a range past FFFFh reach slot's check instead of wrapping to 0.
  for (std::uint32_t p = first; p < std::uint32_t{first} + count; ++p) {
    if (bus.slot(p) != nullptr) throw std::logic_error("port claimed twice");
  }
  for (std::uint32_t p = first; p < std::uint32_t{first} + count; ++p) bus.slot(p) = &device;
}

PortClaim::~PortClaim() { release(); }

PortClaim::PortClaim(PortClaim&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), first_(other.first_), count_(other.count_) {}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
  if (this != &other) {
    release();
    bus_ = std::exchange(other.bus_, nullptr);
    first_ = other.first_;
    count_ = other.count_;
  }
  return *this;
}

void PortClaim::release() {
  if (bus_ == nullptr) return;
  for (std::uint32_t p = first_; p < std::uint32_t{first_} + count_; ++p) bus_->slot(p) = nullptr;
  // Makes a second release do nothing.
  bus_ = nullptr;
}

}  // namespace trelk
