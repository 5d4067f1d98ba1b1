#include "input/mouse_unit.h"

namespace trelk {

namespace {
constexpr std::uint16_t kReset = 0x00;
constexpr std::uint16_t kSetPosition = 0x04;
constexpr std::uint16_t kHorizontalRange = 0x07;
constexpr std::uint16_t kVerticalRange = 0x08;
constexpr std::uint16_t kSetEventRoutine = 0x0C;
constexpr std::uint16_t kMickeyRatio = 0x0F;
constexpr std::uint16_t kNoMouse = 0;
}  // namespace

MouseUnit::MouseUnit(Machine& machine)
    : machine_(machine), handler_(machine.cpu().register_routine([this](Registers& r) { MouseHandler(r); })) {}

void MouseUnit::call_driver(std::uint16_t service, std::uint16_t cx, std::uint16_t dx, std::uint16_t es) {
  Registers regs;
  regs.ax = service;
  regs.cx = cx;
  regs.dx = dx;
  regs.es = es;
  machine_.int86(kMouseInterrupt, regs);
}

void MouseUnit::MouseInit() {
  MousePresent = 0;
  Registers regs;
  regs.ax = kReset;
  machine_.int86(kMouseInterrupt, regs);
  if (regs.ax != kNoMouse) MousePresent = 1;
  if (MousePresent == 0) return;
  const FarPtr routine = handler_.address();
  call_driver(kSetEventRoutine, kAllEvents, routine.offset, routine.segment);
  call_driver(kHorizontalRange, 0, kMaxDriverX);
  call_driver(kVerticalRange, 0, kMaxDriverY);
  call_driver(kMickeyRatio, kMickeysX, kMickeysY);
  call_driver(kSetPosition, kStartColumn * 2, kStartRow);
  RunTime& rt = machine_.run_time();
  saved_exit_ = rt.exit_step();
  rt.set_exit_step([this] { MouseExit(); });
}

void MouseUnit::MouseHandler(const Registers& regs) {
  MouseX = static_cast<std::uint16_t>(regs.cx / 2);
  MouseY = regs.dx;
}

void MouseUnit::MouseExit() {
  call_driver(kSetEventRoutine, 0, 0, 0);
  if (saved_exit_) saved_exit_();
}

}  // namespace trelk
