#pragma once
// The 8237 DMA controller as the sound card uses it: channel 1 with its page
// register 83h. The channel's 16-bit address counts inside the 64 KiB page
// that the page register names (it wraps there, it never carries into the
// page); a transfer of count + 1 bytes ends at terminal count, where an
// auto-initialising channel starts again from its base address and count and
// any other one masks itself. Ports of the other channels are not decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/memory.h"
#include "platform/port_bus.h"

namespace trelk {

class Dma : public PortDevice {
 public:
  static constexpr std::uint16_t kAddressPort = 0x02;  // channel 1
  static constexpr std::uint16_t kCountPort = 0x03;    // channel 1
  static constexpr std::uint16_t kSingleMaskPort = 0x0A;
  static constexpr std::uint16_t kModePort = 0x0B;
  static constexpr std::uint16_t kClearFlipFlopPort = 0x0C;
  static constexpr std::uint16_t kMasterClearPort = 0x0D;
  static constexpr std::uint16_t kClearMasksPort = 0x0E;
  static constexpr std::uint16_t kWriteMasksPort = 0x0F;
  static constexpr std::uint16_t kPagePort = 0x83;  // channel 1
  static constexpr std::uint8_t kChannel = 1;

  Dma(PortBus& bus, Memory& memory);
  Dma(const Dma&) = delete;
  Dma& operator=(const Dma&) = delete;

  // The device on channel 1 takes the next bytes from memory into `out`, as
  // many as the channel gives: none while it is masked or not set for a
  // transfer from memory to the device, and none after a terminal count that
  // masks it. Returns how many it took.
  std::size_t read_for_device(std::span<std::uint8_t> out);

  bool masked() const { return masked_; }
  bool auto_initialise() const;
  // Where the next byte comes from: page and current address.
  std::uint32_t linear_address() const;

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  void write_word(std::uint16_t& base, std::uint16_t& current, std::uint8_t value);
  std::uint8_t read_word(std::uint16_t value);
  void set_mode(std::uint8_t value);
  bool reading() const;
  std::size_t read_run(std::span<std::uint8_t> out);

  Memory& memory_;
  PortClaim channel_claim_;
  PortClaim control_claim_;
  PortClaim page_claim_;

  std::uint8_t mode_ = 0;  // channel 1's mode byte
  std::uint8_t page_ = 0;
  std::uint16_t base_address_ = 0;
  std::uint16_t current_address_ = 0;
  std::uint16_t base_count_ = 0;
  std::uint16_t current_count_ = 0;
  bool masked_ = true;
  bool high_byte_next_ = false;  // the byte-pointer flip-flop
};

}  // namespace trelk
