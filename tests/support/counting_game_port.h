#pragma once
// A game port for tests of the program's measurement: after each write, stick
// A's X and Y bits stay high for exactly the set numbers of loop reads (the
// read that takes the buttons comes first and is not counted), so the
// program's counts come out as set, whatever the speed of the machine. It
// counts the reads made with interrupts enabled, and can show the buttons held
// in the first read after a write only.
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/port_bus.h"

namespace trelk::testing {

class CountingGamePort : public PortDevice {
 public:
  explicit CountingGamePort(Machine& machine) : machine_(machine), claim_(machine.ports(), 0x201, 1, *this) {}

  std::uint16_t x = 100;
  std::uint16_t y = 100;
  std::uint8_t buttons_held = 0;  // bit 0 A1, 1 A2, 2 B1, 3 B2
  bool buttons_in_first_read_only = false;
  std::vector<Ticks> writes;  // when each measurement began
  int reads_with_interrupts = 0;

  std::uint8_t in8(std::uint16_t) override {
    ++reads_;
    if (machine_.cpu().interrupts_enabled()) ++reads_with_interrupts;
    const bool buttons = reads_ == 1 || !buttons_in_first_read_only;
    std::uint8_t value = static_cast<std::uint8_t>(~((buttons ? buttons_held : 0) << 4) & 0xF0);
    if (reads_ <= std::uint32_t{x} + 1) value |= 0b01;
    if (reads_ <= std::uint32_t{y} + 1) value |= 0b10;
    return value;
  }
  void out8(std::uint16_t, std::uint8_t) override {
    reads_ = 0;
    writes.push_back(machine_.now());
  }

 private:
  Machine& machine_;
  PortClaim claim_;
  std::uint32_t reads_ = 0;
};

}  // namespace trelk::testing
