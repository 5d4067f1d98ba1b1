#pragma once
// The keyboard unit: its own INT 9 handler keeps a table of the keys held
// down, one entry per scan code, in place of the BIOS handler (which then
// sees no keystroke at all), and offers the emergency exit, Alt with Q.
#include <array>
#include <cstdint>

#include "platform/interrupt_numbers.h"
#include "platform/machine.h"

namespace trelk {

class KeyboardUnit {
 public:
  static constexpr std::uint8_t kKeyboardVector = kKeyboardInterrupt;
  static constexpr std::uint8_t kBreakBit = 0b1000'0000;
  static constexpr std::uint8_t kExtendedPrefix = 0xE0;
  static constexpr std::uint8_t kKeyboardError = 0xFF;
  static constexpr std::uint8_t kAltScan = 0x38;
  static constexpr std::uint8_t kQScan = 0x10;
  static constexpr std::uint8_t kEmergencyExitCode = 255;
  static constexpr std::uint8_t kMessageAttribute = 0x0F;  // bright white on black
  static constexpr const char* kEmergencyMessage = "Emergency exit by users request.";

  explicit KeyboardUnit(Machine& machine);
  KeyboardUnit(const KeyboardUnit&) = delete;
  KeyboardUnit& operator=(const KeyboardUnit&) = delete;

  // Install and restore alternate, install first: a second install in a row
  // would keep the handler itself as the vector to restore.
  void InstallKeyboardHandler();
  void RestoreKeyboardHandler();
  // Keys up, the BIOS buffer empty, the BIOS's Shift, Ctrl and Alt flags off.
  void ResetKeyboardState();
  // INT 9: one byte from the keyboard. Ends the program while Alt and Q are down.
  void KeyboardHandler();

  // 0 up; down: the make codes since it went down, 1, 2, ... 255, 128, 129, ...
  // Entries 128 to 255 stay 0.
  std::array<std::uint8_t, 256> KeyStateTable{};
  std::uint8_t LastScanCode = 0;  // the last byte other than E0h and FFh, break bit kept

 private:
  void take(std::uint8_t byte);
  void acknowledge();
  [[noreturn]] void emergency_exit();

  Machine& machine_;
  RoutineHandle handler_;
  FarPtr saved_vector_{};
};

}  // namespace trelk
