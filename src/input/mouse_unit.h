#pragma once
// The mouse unit: when a mouse driver reports a mouse, an event routine that
// keeps the pointer's position, the pointer's travel, speed and place set at
// start-up, and the routine taken out of the driver again at the end. The
// driver's X is twice the pointer column.
#include <cstdint>

#include "platform/machine.h"

namespace trelk {

class MouseUnit {
 public:
  static constexpr std::uint16_t kAllEvents = 0xFFFF;
  static constexpr std::uint16_t kMaxDriverX = 320;
  static constexpr std::uint16_t kMaxDriverY = 199;
  static constexpr std::uint16_t kMickeysX = 4;  // per 8 pixels
  static constexpr std::uint16_t kMickeysY = 8;
  static constexpr std::uint16_t kStartColumn = 160;
  static constexpr std::uint16_t kStartRow = 100;

  explicit MouseUnit(Machine& machine);
  MouseUnit(const MouseUnit&) = delete;
  MouseUnit& operator=(const MouseUnit&) = delete;

  // Start-up step; registers MouseExit only when a mouse was found.
  void MouseInit();
  // The driver's event routine: CX the driver's X, DX its Y.
  void MouseHandler(const Registers& regs);

  std::uint8_t MousePresent = 0;
  std::uint16_t MouseX = 0;  // the driver's X halved
  std::uint16_t MouseY = 0;

 private:
  void MouseExit();
  Registers call_driver(std::uint16_t service, std::uint16_t cx = 0, std::uint16_t dx = 0, std::uint16_t es = 0);

  Machine& machine_;
  RoutineHandle handler_;
  ExitStep saved_exit_;
};

}  // namespace trelk
