#pragma once
// The joystick unit: joystick A's position through the game port at 201h,
// timed by counting port reads while its one-shots stay high, turned into
// four direction flags against thresholds set at calibration, and the four
// buttons of joysticks A and B.
#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace trelk {

class JoystickUnit {
 public:
  static constexpr std::uint16_t kFirstPass = 50'000;   // the count wraps after 15,536 passes
  static constexpr std::uint16_t kDetectLimit = 2'500;  // a count above it: nothing attached

  // JoystickState's bytes: directions from the thresholds, buttons as read.
  enum Control : std::size_t { kLeft, kRight, kUp, kDown, kButtonA1, kButtonA2, kButtonB1, kButtonB2 };

  explicit JoystickUnit(Machine& machine) : machine_(machine) {}
  JoystickUnit(const JoystickUnit&) = delete;
  JoystickUnit& operator=(const JoystickUnit&) = delete;

  // Start-up step: the directions and joystick A's buttons off.
  void JoystickInit();
  // With interrupts off throughout; enables them when done, wherever it was called.
  void ReadGamePort();
  void PollJoystick();
  // The stick's present position becomes its centre; a direction needs half
  // the centre's count either way.
  void CalibrateJoystick();
  // One reading: true when both counts are at most kDetectLimit.
  bool DetectJoystick();

  std::uint16_t JoystickX = 0;  // passes while the X one-shot stayed high
  std::uint16_t JoystickY = 0;
  std::uint16_t CentreX = 0, CentreY = 0;
  std::uint16_t LowX = 0, HighX = 0, LowY = 0, HighY = 0;
  std::array<std::uint8_t, 8> JoystickState{};  // each 0 or 1

 private:
  Machine& machine_;
};

}  // namespace trelk
