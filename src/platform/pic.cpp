#include "platform/pic.h"

#include <bit>

namespace trelk {

namespace {
constexpr std::uint8_t kInitBit = 0b0001'0000;          // ICW1
constexpr std::uint8_t kIcw4Bit = 0b0000'0001;          // ICW1: an ICW4 follows
constexpr std::uint8_t kSingleBit = 0b0000'0010;        // ICW1: no slave, so no ICW3
constexpr std::uint8_t kVectorMask = 0b1111'1000;       // ICW2: the vector of IRQ 0
constexpr std::uint8_t kOcw3Bit = 0b0000'1000;          // OCW3 (else OCW2)
constexpr std::uint8_t kEoiBit = 0b0010'0000;           // OCW2 end of interrupt
constexpr std::uint8_t kSpecificBit = 0b0100'0000;      // OCW2 names the level
constexpr std::uint8_t kReadRegisterBit = 0b0000'0010;  // OCW3: RR
}  // namespace

Pic::Pic(PortBus& bus) : claim_(bus, kCommandPort, 2, *this) {}

void Pic::raise(int irq) {
  requests_ |= static_cast<std::uint8_t>(1u << (irq & 7));
  ready_ = ready_levels();
}

std::optional<std::uint8_t> Pic::acknowledge() {
  if (ready_ == 0) return std::nullopt;
  const int irq = std::countr_zero(ready_);
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
  requests_ &= static_cast<std::uint8_t>(~bit);
  in_service_ |= bit;
  ready_ = ready_levels();
  return static_cast<std::uint8_t>(vector_base_ + irq);
}

std::uint8_t Pic::in8(std::uint16_t port) {
  if (port == kMaskPort) return mask_;
  return read_in_service_ ? in_service_ : requests_;
}

void Pic::out8(std::uint16_t port, std::uint8_t value) {
  write(port, value);
  ready_ = ready_levels();
}

void Pic::write(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    // ICW2 to ICW4 follow ICW1 on this port; of them only ICW2 (the vector
    // base) matters to a single controller in fully nested mode.
    if (init_words_left_ == 0) {
      mask_ = value;
      return;
    }
    if (expecting_icw2_) vector_base_ = static_cast<std::uint8_t>(value & kVectorMask);
    expecting_icw2_ = false;
    --init_words_left_;
    return;
  }
  command(value);
}

void Pic::command(std::uint8_t value) {
  if (value & kInitBit) {
    init_words_left_ = 1 + ((value & kSingleBit) ? 0 : 1) + ((value & kIcw4Bit) ? 1 : 0);
    expecting_icw2_ = true;
    mask_ = 0;
    requests_ = 0;
    in_service_ = 0;
    read_in_service_ = false;
    return;
  }
  if (value & kOcw3Bit) {
    if (value & kReadRegisterBit) read_in_service_ = (value & 0b1) != 0;
    return;
  }
  if (!(value & kEoiBit)) return;
  if (value & kSpecificBit) {
    in_service_ &= static_cast<std::uint8_t>(~(1u << (value & 7)));
    return;
  }
  // A non-specific end ends the highest level in service.
  in_service_ &= static_cast<std::uint8_t>(in_service_ - 1u);
}

}  // namespace trelk
