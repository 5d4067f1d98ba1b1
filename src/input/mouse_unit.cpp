/*
 * Sets up the mouse driver and lets it report the pointer through a callback. MouseInit registers
 * MouseHandler, which stores each reported position; MouseExit removes it and passes control to
 * the earlier exit step.
 */
#include "input/mouse_unit.h"

#include "platform/interrupt_numbers.h"

namespace trelk {

namespace {
constexpr std::uint16_t kNoMouse = 0;
}  // namespace

MouseUnit::MouseUnit(Machine& machine)
    : machine_(machine), handler_(machine.cpu().register_routine([this](Registers& r) { MouseHandler(r); })) {}

Registers MouseUnit::call_driver(std::uint16_t service, std::uint16_t cx, std::uint16_t dx, std::uint16_t es) {
  Registers regs;
  regs.ax = service;
  regs.cx = cx;
  regs.dx = dx;
  regs.es = es;
  machine_.int86(kMouseInterrupt, regs);
  return regs;
}

void MouseUnit::MouseInit() {
  MousePresent = call_driver(mouse_function::kReset).ax != kNoMouse ? 1 : 0;
  // Without a mouse, the exit chain stays as it was and no callback is registered.
  if (MousePresent == 0) return;
  const FarPtr routine = handler_.address();
  // The driver takes the event mask in CX and the routine's far address in ES:DX.
  call_driver(mouse_function::kSetEventRoutine, kAllEvents, routine.offset, routine.segment);
  call_driver(mouse_function::kHorizontalRange, 0, kMaxDriverX);
  call_driver(mouse_function::kVerticalRange, 0, kMaxDriverY);
  call_driver(mouse_function::kMickeyRatio, kMickeysX, kMickeysY);
  call_driver(mouse_function::kSetPosition, kStartColumn * 2, kStartRow);
  RunTime& rt = machine_.run_time();
  saved_exit_ = rt.exit_step();
  rt.set_exit_step([this] { MouseExit(); });
}

void MouseUnit::MouseHandler(const Registers& regs) {
  MouseX = static_cast<std::uint16_t>(regs.cx / 2);
  MouseY = regs.dx;
}

void MouseUnit::MouseExit() {
  // An empty event mask stops the callbacks before the program goes away.
  call_driver(mouse_function::kSetEventRoutine, 0, 0, 0);
  if (saved_exit_) saved_exit_();
}

}  // namespace trelk
