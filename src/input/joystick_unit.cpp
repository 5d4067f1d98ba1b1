/*
 * Measures the stick by counting port reads. ReadGamePort supplies raw counts and buttons to the
 * other methods: DetectJoystick checks them for plausibility, CalibrateJoystick derives thresholds
 * from them, and PollJoystick compares them with those thresholds.
 */
#include "input/joystick_unit.h"

#include <algorithm>

namespace trelk {

namespace {
constexpr std::uint8_t kAxisX = 0b0000'0001;
constexpr std::uint8_t kAxisY = 0b0000'0010;
constexpr int kFirstButtonBit = 4;
constexpr int kButtons = 4;
}  // namespace

void JoystickUnit::JoystickInit() {
  std::fill(JoystickState.begin(), JoystickState.begin() + kButtonB1, std::uint8_t{0});
}

void JoystickUnit::ReadGamePort() {
  machine_.cli();
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t pass = kFirstPass;
  // Writing any value starts the one-shots, whose length depends on the stick's position.
  machine_.out8(GamePort::kPort, 0);
  // The buttons come from this one read only; a button bit is 0 while held.
  const std::uint8_t first = machine_.in8(GamePort::kPort);
  for (int b = 0; b < kButtons; ++b) {
    JoystickState[kButtonA1 + b] = (first & (1u << (kFirstButtonBit + b))) == 0 ? 1 : 0;
  }
  for (;;) {
    const std::uint8_t axes = machine_.in8(GamePort::kPort) & (kAxisX | kAxisY);
    if (axes == 0) break;
    // An axis stops counting once its bit falls, while the other may run on.
    x = static_cast<std::uint16_t>(x + ((axes & kAxisX) != 0 ? 1 : 0));
    y = static_cast<std::uint16_t>(y + ((axes & kAxisY) != 0 ? 1 : 0));
    if (++pass == 0) break;
  }
  JoystickX = x;
  JoystickY = y;
  machine_.sti();
}

void JoystickUnit::PollJoystick() {
  // The last two buttons need no clearing, because ReadGamePort rewrites all four.
  std::fill(JoystickState.begin(), JoystickState.begin() + kButtonB1, std::uint8_t{0});
  ReadGamePort();
  if (JoystickX <= LowX) {
    JoystickState[kLeft] = 1;
  } else if (JoystickX >= HighX) {
    JoystickState[kRight] = 1;
  }
  if (JoystickY <= LowY) {
    JoystickState[kUp] = 1;
  } else if (JoystickY >= HighY) {
    JoystickState[kDown] = 1;
  }
}

void JoystickUnit::CalibrateJoystick() {
  ReadGamePort();
  CentreX = JoystickX;
  CentreY = JoystickY;
  // A centre of 401 gives 201 and 601, as the half is rounded down. The largest count, 15,536,
  // gives 23,304, which still fits 16 bits.
  LowX = static_cast<std::uint16_t>(CentreX - CentreX / 2);
  HighX = static_cast<std::uint16_t>(CentreX + CentreX / 2);
  LowY = static_cast<std::uint16_t>(CentreY - CentreY / 2);
  HighY = static_cast<std::uint16_t>(CentreY + CentreY / 2);
}

bool JoystickUnit::DetectJoystick() {
  ReadGamePort();
  return JoystickX <= kDetectLimit && JoystickY <= kDetectLimit;
}

}  // namespace trelk
