#pragma once
// The master 8259 interrupt controller as the BIOS leaves it: IRQ 0-7 on
// vectors 08h-0Fh, fully nested priorities (IRQ 0 highest), edge-triggered.
// Ports: 20h (commands: end of interrupt, OCW3 register select), 21h (mask).
#include <cstdint>
#include <optional>

#include "platform/port_bus.h"

namespace trelk {

class Pic : public PortDevice {
 public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kMaskPort = 0x21;
  static constexpr std::uint8_t kNonSpecificEoi = 0x20;
  static constexpr std::uint8_t kVectorBase = 0x08;

  explicit Pic(PortBus& bus);

  // A device's interrupt line goes up: the request is held until acknowledged.
  void raise(int irq);
  // The vector of the highest-priority request that is unmasked and above
  // everything in service, which then moves into service; nothing otherwise.
  std::optional<std::uint8_t> acknowledge();
  // Whether acknowledge() would give a vector now.
  // Kept, not worked out: every safe point asks.
  bool deliverable() const { return ready_ != 0; }

  std::uint8_t mask() const { return mask_; }
  std::uint8_t in_service() const { return in_service_; }
  std::uint8_t requests() const { return requests_; }

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  // The requests that are unmasked and above everything in service. Fully
  // nested: the highest level in service holds back itself and every level
  // below it, so only the levels above the lowest set in-service bit pass.
  unsigned ready_levels() const {
    const unsigned above_service = in_service_ == 0 ? 0xFFu : (in_service_ & (0u - in_service_)) - 1u;
    return requests_ & ~unsigned{mask_} & above_service;
  }
  void command(std::uint8_t value);
  void write(std::uint16_t port, std::uint8_t value);

  PortClaim claim_;
  std::uint8_t mask_ = 0;
  std::uint8_t requests_ = 0;
  std::uint8_t in_service_ = 0;
  unsigned ready_ = 0;  // ready_levels() since the last change
  bool read_in_service_ = false;
  std::uint8_t vector_base_ = kVectorBase;
  int init_words_left_ = 0;
  bool expecting_icw2_ = false;
};

}  // namespace trelk
