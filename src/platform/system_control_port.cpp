/*
 * Keeps the byte last written to the port and turns its bit changes into callbacks for the speaker
 * and the keyboard.
 */
#include "platform/system_control_port.h"

namespace trelk {

namespace {
constexpr std::uint8_t kSpeakerBits = SystemControlPort::kTimer2Gate | SystemControlPort::kSpeakerData;
}  // namespace

SystemControlPort::SystemControlPort(PortBus& bus, Wiring wiring)
    : claim_(bus, kPort, 1, *this), wiring_(std::move(wiring)) {}

std::uint8_t SystemControlPort::in8(std::uint16_t) { return value_; }

void SystemControlPort::out8(std::uint16_t, std::uint8_t value) {
  // The old value decides which bits changed; the new one is stored before the callbacks, so a
  // port read inside them returns it.
  const std::uint8_t before = value_;
  value_ = value;
  if (((before ^ value) & kSpeakerBits) != 0 && wiring_.speaker_control) {
    wiring_.speaker_control((value & kTimer2Gate) != 0, (value & kSpeakerData) != 0);
  }
  // Writing 0x80 twice acknowledges once: the bit must fall before it can rise again.
  const bool ack_rises = (value & kKeyboardAcknowledge) != 0 && (before & kKeyboardAcknowledge) == 0;
  if (ack_rises && wiring_.keyboard_acknowledge) wiring_.keyboard_acknowledge();
}

}  // namespace trelk
