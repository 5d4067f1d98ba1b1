#pragma once
// Port 61h, the system control port: bit 0 gates PIT channel 2, bit 1 lets
// channel 2's output reach the speaker, and a rising bit 7 acknowledges the
// keyboard's byte (the XT's way: it clears the data latch so that the next
// byte can come). The port reads back what was last written.
#include <cstdint>
#include <functional>

#include "platform/port_bus.h"

namespace trelk {

class SystemControlPort : public PortDevice {
 public:
  static constexpr std::uint16_t kPort = 0x61;
  static constexpr std::uint8_t kTimer2Gate = 0b0000'0001;
  static constexpr std::uint8_t kSpeakerData = 0b0000'0010;
  static constexpr std::uint8_t kKeyboardAcknowledge = 0b1000'0000;

  struct Wiring {
    std::function<void(bool gate, bool data)> speaker_control;
    std::function<void()> keyboard_acknowledge;
  };

  SystemControlPort(PortBus& bus, Wiring wiring);

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  PortClaim claim_;
  Wiring wiring_;
  std::uint8_t value_ = 0;
};

}  // namespace trelk
