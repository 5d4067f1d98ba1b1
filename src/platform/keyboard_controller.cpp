/*
 * Carries key presses to the data port in two timed stages, each with its own queue and at most
 * one pending scheduler event. A key change, once due, becomes bytes in the second queue and
 * starts or ends the repeat, which feeds that queue from a third event. Delivery latches one byte
 * and raises the interrupt; the next byte is scheduled only after the acknowledge.
 */
#include "platform/keyboard_controller.h"

#include <algorithm>

namespace trelk {

KeyboardController::KeyboardController(PortBus& bus, Clock& clock, Scheduler& scheduler,
                                       std::function<void()> raise_irq1)
    : claim_(bus, kDataPort, 1, *this), clock_(clock), scheduler_(scheduler), raise_irq1_(std::move(raise_irq1)) {}

KeyboardController::~KeyboardController() {
  // The scheduled callbacks capture this, so none may stay in the scheduler once the object is
  // gone.
  for (const auto& event : {event_, key_change_event_, repeat_event_}) {
    if (event) scheduler_.cancel(*event);
  }
}

void KeyboardController::feed(Ticks at, std::uint8_t byte) {
  const auto later =
      std::upper_bound(queue_.begin(), queue_.end(), at, [](Ticks t, const Sent& s) { return t < s.at; });
  queue_.insert(later, Sent{at, byte});
  arm();
}

void KeyboardController::key_down(Ticks at, KeyCodes key) { change_key(at, std::move(key), true); }

void KeyboardController::key_up(Ticks at, KeyCodes key) { change_key(at, std::move(key), false); }

void KeyboardController::change_key(Ticks at, KeyCodes key, bool down) {
  const auto later = std::upper_bound(key_changes_.begin(), key_changes_.end(), at,
                                      [](Ticks t, const KeyChange& c) { return t < c.at; });
  key_changes_.insert(later, KeyChange{at, std::move(key), down});
  arm_key_change();
}

// Key changes take effect at their time, so that a repeat is only ever sent
// for a key that is still down then.
void KeyboardController::arm_key_change() {
  if (key_change_event_) scheduler_.cancel(*key_change_event_);
  key_change_event_.reset();
  if (key_changes_.empty()) return;
  key_change_event_ = scheduler_.schedule(key_changes_.front().at, [this] { apply_key_change(); });
}

void KeyboardController::apply_key_change() {
  key_change_event_.reset();
  const KeyChange change = std::move(key_changes_.front());
  key_changes_.pop_front();
  const Ticks at = std::max(change.at, clock_.now());
  if (change.down) {
    send(at, change.key.make);
    // Any key going down ends the repeat of the one before.
    repeating_.reset();
    if (change.key.repeats) {
      repeating_ = change.key.make;
      repeat_base_ = at;
      repeats_sent_ = 0;
    }
  } else {
    send(at, change.key.brk);
    // Only the repeating key's own release counts: with one key held and a second pressed, letting
    // the first go leaves the second repeating.
    if (repeating_ == change.key.make) repeating_.reset();
  }
  arm_repeat();
  arm_key_change();
}

void KeyboardController::send(Ticks at, const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t byte : bytes) feed(at, byte);
}

// The n-th repeat is due at the press + the delay + n periods, computed from n.
void KeyboardController::arm_repeat() {
  if (repeat_event_) scheduler_.cancel(*repeat_event_);
  repeat_event_.reset();
  if (!repeating_) return;
  // The first repeat comes 500 ms after the press, the second 10/109 s later at about 591.7 ms.
  // Counting from the press keeps rounding errors from adding up.
  const Ticks due = repeat_base_ + kTypematicDelay + nth_event(repeats_sent_ * 10, kRepeatsPer10Seconds);
  repeat_event_ = scheduler_.schedule(due, [this] { repeat(); });
}

void KeyboardController::repeat() {
  repeat_event_.reset();
  send(clock_.now(), *repeating_);
  ++repeats_sent_;
  arm_repeat();
}

void KeyboardController::acknowledge() {
  // A second acknowledge of the same byte must not push free_at_ further out.
  if (!latched_) return;
  latched_ = false;
  free_at_ = clock_.now() + kByteTime;
  arm();
}

void KeyboardController::arm() {
  if (event_) scheduler_.cancel(*event_);
  event_.reset();
  // Delivering now would overwrite the latched byte; acknowledge calls arm again once it is taken.
  if (latched_ || queue_.empty()) return;
  // After an acknowledge at 10 ms, a byte queued for 4 ms comes at 11 ms and one queued for 20 ms
  // at 20 ms.
  const Ticks due = std::max(queue_.front().at, free_at_);
  event_ = scheduler_.schedule(due, [this] { deliver(); });
}

void KeyboardController::deliver() {
  event_.reset();
  data_ = queue_.front().byte;
  queue_.pop_front();
  latched_ = true;
  raise_irq1_();
}

// Reading does not consume the byte: the same value comes back until deliver replaces it.
std::uint8_t KeyboardController::in8(std::uint16_t) { return data_; }

// Commands to the keyboard (LEDs, typematic rate) are taken and ignored.
void KeyboardController::out8(std::uint16_t, std::uint8_t) {}

}  // namespace trelk
