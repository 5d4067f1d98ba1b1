#include "platform/keyboard_controller.h"

#include <algorithm>

namespace trelk {

KeyboardController::KeyboardController(PortBus& bus, Clock& clock, Scheduler& scheduler,
                                       std::function<void()> raise_irq1)
    : claim_(bus, kDataPort, 1, *this), clock_(clock), scheduler_(scheduler), raise_irq1_(std::move(raise_irq1)) {}

KeyboardController::~KeyboardController() {
  if (event_) scheduler_.cancel(*event_);
}

void KeyboardController::feed(Ticks at, std::uint8_t byte) {
  const auto later = std::upper_bound(queue_.begin(), queue_.end(), at,
                                      [](Ticks t, const Sent& s) { return t < s.at; });
  queue_.insert(later, Sent{at, byte});
  arm();
}

void KeyboardController::acknowledge() {
  if (!latched_) return;
  latched_ = false;
  free_at_ = clock_.now() + kByteTime;
  arm();
}

void KeyboardController::arm() {
  if (event_) scheduler_.cancel(*event_);
  event_.reset();
  if (latched_ || queue_.empty()) return;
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

std::uint8_t KeyboardController::in8(std::uint16_t) { return data_; }

// Commands to the keyboard (LEDs, typematic rate) are taken and ignored.
void KeyboardController::out8(std::uint16_t, std::uint8_t) {}

}  // namespace trelk
