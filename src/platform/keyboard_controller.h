#pragma once
// The keyboard controller as the program meets it: port 60h holds the last
// byte the keyboard sent (scan code set 1, extended keys with an E0h prefix,
// Pause as E1h 1Dh 45h E1h 9Dh C5h) and IRQ 1 rises when a byte arrives. The
// byte stays in the latch until it is acknowledged through bit 7 of port 61h;
// only then can the next one come, no sooner than a byte's transfer time later.
//
// The host presses and releases keys, each at the machine time it happens;
// the keyboard sends their bytes, and repeats the make bytes of the key
// pressed last while it stays down: after 500 ms, then 10.9 times a second,
// a PC keyboard's default. Raw bytes can be fed too; bytes of the same time
// keep their order.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace trelk {

// What one key sends. The make bytes name the key.
struct KeyCodes {
  std::vector<std::uint8_t> make;
  std::vector<std::uint8_t> brk;  // empty for a key without break codes (Pause)
  bool repeats = true;            // typematic; Pause and Break are not

  friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

class KeyboardController : public PortDevice {
 public:
  static constexpr std::uint16_t kDataPort = 0x60;
  // One byte on the keyboard's serial line: 11 bits at about 10 kHz.
  static constexpr Ticks kByteTime = ticks_from_ms(1);
  static constexpr Ticks kTypematicDelay = ticks_from_ms(500);
  static constexpr std::int64_t kRepeatsPer10Seconds = 109;

  KeyboardController(PortBus& bus, Clock& clock, Scheduler& scheduler, std::function<void()> raise_irq1);
  ~KeyboardController() override;
  KeyboardController(const KeyboardController&) = delete;
  KeyboardController& operator=(const KeyboardController&) = delete;

  // A byte the keyboard sends at `at`; a time already past means "now".
  void feed(Ticks at, std::uint8_t byte);
  // A key goes down or comes up at `at` (a time already past means "now").
  void key_down(Ticks at, KeyCodes key);
  void key_up(Ticks at, KeyCodes key);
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
  struct KeyChange {
    Ticks at;
    KeyCodes key;
    bool down;
  };
  void arm();
  void deliver();
  void change_key(Ticks at, KeyCodes key, bool down);
  void arm_key_change();
  void apply_key_change();
  void send(Ticks at, const std::vector<std::uint8_t>& bytes);
  void arm_repeat();
  void repeat();

  PortClaim claim_;
  Clock& clock_;
  Scheduler& scheduler_;
  std::function<void()> raise_irq1_;
  std::deque<Sent> queue_;  // in order of time
  std::optional<Scheduler::EventId> event_;
  std::uint8_t data_ = 0;
  bool latched_ = false;               // a byte waits for its acknowledge
  Ticks free_at_ = 0;                  // the line is free for the next byte from here on
  std::deque<KeyChange> key_changes_;  // in order of time
  std::optional<Scheduler::EventId> key_change_event_;
  std::optional<std::vector<std::uint8_t>> repeating_;  // the make bytes of the key that repeats
  Ticks repeat_base_ = 0;                               // when it went down
  std::int64_t repeats_sent_ = 0;
  std::optional<Scheduler::EventId> repeat_event_;
};

}  // namespace trelk
