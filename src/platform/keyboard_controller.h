#pragma once
// The keyboard controller as the program meets it: port 60h holds the last
// byte the keyboard sent (scan code set 1, extended keys with an E0h prefix,
// Pause as E1h 1Dh 45h E1h 9Dh C5h) and IRQ 1 rises when a byte arrives. The
// byte stays in the latch until it is acknowledged through bit 7 of port 61h;
// only then can the next one come, no sooner than a byte's transfer time later.
//
// The host feeds the bytes a keyboard sends, each with the machine time at
// which it is sent; bytes of the same time keep their order.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace trelk {

class KeyboardController : public PortDevice {
 public:
  static constexpr std::uint16_t kDataPort = 0x60;
  // One byte on the keyboard's serial line: 11 bits at about 10 kHz.
  static constexpr Ticks kByteTime = ticks_from_ms(1);

  KeyboardController(PortBus& bus, Clock& clock, Scheduler& scheduler, std::function<void()> raise_irq1);
  ~KeyboardController() override;
  KeyboardController(const KeyboardController&) = delete;
  KeyboardController& operator=(const KeyboardController&) = delete;

  // A byte the keyboard sends at `at`; a time already past means "now".
  void feed(Ticks at, std::uint8_t byte);
  // Bit 7 of port 61h went up: the latched byte was taken.
  void acknowledge();

  // Bytes fed but not yet latched.
  std::size_t pending() const { return queue_.size(); }

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Sent {
    Ticks at;
    std::uint8_t byte;
  };
  void arm();
  void deliver();

  PortClaim claim_;
  Clock& clock_;
  Scheduler& scheduler_;
  std::function<void()> raise_irq1_;
  std::deque<Sent> queue_;  // in order of time
  std::optional<Scheduler::EventId> event_;
  std::uint8_t data_ = 0;
  bool latched_ = false;   // a byte waits for its acknowledge
  Ticks free_at_ = 0;      // the line is free for the next byte from here on
};

}  // namespace trelk
