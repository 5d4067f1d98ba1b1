/*
 * Keeps input events in a queue ordered by time and applies them to the machine's devices. send_at
 * inserts an event, and arm keeps one scheduler event set for the front of the queue. When that
 * fires, take_due applies what is due, tells the listener and arms again.
 */
#include "host/machine_input.h"

#include <algorithm>

#include "base/overloaded.h"

namespace trelk {

KeyCodes KeyboardCodes::codes(const KeyChange& change) {
  // Uses the Ctrl state from before this change, which is recorded only afterwards.
  KeyCodes codes = key_codes(change.key, left_ctrl_ || right_ctrl_);
  if (change.key == kLeftCtrlKey) left_ctrl_ = change.down;
  if (change.key == kRightCtrlKey) right_ctrl_ = change.down;
  return codes;
}

MachineInput::MachineInput(Machine& machine) : machine_(machine) {}

MachineInput::~MachineInput() {
  // The scheduled callback holds `this` and must not outlive it.
  if (event_) machine_.scheduler().cancel(*event_);
}

void MachineInput::send_at(Ticks at, InputEvent event) {
  at = std::max(at, machine_.now());
  // upper_bound finds the place behind events of the same time, which keeps their order.
  const auto later = std::upper_bound(waiting_.begin(), waiting_.end(), at,
                                      [](Ticks t, const TimedInput& waiting) { return t < waiting.at; });
  const bool first = later == waiting_.begin();
  waiting_.insert(later, TimedInput{at, event});
  // The armed event stays when it is still the first one due.
  if (first || !event_) arm();
}

void MachineInput::send(InputEvent event) { send_at(machine_.now() + 1, event); }

void MachineInput::arm() {
  if (event_) machine_.scheduler().cancel(*event_);
  event_.reset();
  if (waiting_.empty()) return;
  event_ = machine_.scheduler().schedule_first(waiting_.front().at, [this] { take_due(); });
}

void MachineInput::take_due() {
  // This event has fired, so its id must not be left for arm to cancel.
  event_.reset();
  while (!waiting_.empty() && waiting_.front().at <= machine_.now()) {
    // Copied before pop_front destroys the original.
    const TimedInput input{machine_.now(), waiting_.front().event};
    waiting_.pop_front();
    apply(input.event);
    if (listener_) listener_(input);
  }
  arm();
}

void MachineInput::apply(const InputEvent& event) {
  std::visit(Overloaded{
                 [this](const KeyChange& change) {
                   KeyCodes codes = keyboard_codes_.codes(change);
                   if (change.down) {
                     machine_.keyboard().key_down(machine_.now(), std::move(codes));
                   } else {
                     machine_.keyboard().key_up(machine_.now(), std::move(codes));
                   }
                 },
                 [this](const ButtonChange& change) {
                   // The device must exist. With two buttons a stick, button 3 is stick 1, button
                   // 1.
                   machine_.game_port()->set_button(change.button / GamePort::kButtons,
                                                    change.button % GamePort::kButtons, change.down);
                 },
                 [this](const AxisMove& move) {
                   machine_.game_port()->set_axis(move.axis / GamePort::kAxes, move.axis % GamePort::kAxes,
                                                  move.position);
                 },
                 [this](const MouseMove& move) { machine_.mouse()->move(move.dx, move.dy); },
                 [this](const MouseButtons& buttons) { machine_.mouse()->set_buttons(buttons.held); },
             },
             event);
}

}  // namespace trelk
