/*
 * Models one DMA channel: port writes set its mode, page, address, count and mask, and
 * read_for_device then moves memory bytes to the device. The address and count registers are 16
 * bits behind 8-bit ports, so a single flip-flop, shared by both registers and by reads and
 * writes, picks the low or high byte. Programming therefore starts by clearing it. Each transfer
 * is split into contiguous runs by read_run, which also handles terminal count.
 */
#include "platform/dma.h"

#include <algorithm>

namespace trelk {

namespace {
constexpr std::uint8_t kChannelBits = 0b0000'0011;
constexpr std::uint8_t kSetMaskBit = 0b0000'0100;    // single mask register
constexpr std::uint8_t kTransferBits = 0b0000'1100;  // mode: 00 verify, 01 write, 10 read
constexpr std::uint8_t kReadTransfer = 0b0000'1000;  // memory to device
constexpr std::uint8_t kAutoInitialiseBit = 0b0001'0000;
constexpr std::uint8_t kDecrementBit = 0b0010'0000;
}  // namespace

Dma::Dma(PortBus& bus, Memory& memory)
    : memory_(memory),
      channel_claim_(bus, kAddressPort, 2, *this),
      control_claim_(bus, kSingleMaskPort, 6, *this),
      page_claim_(bus, kPagePort, 1, *this) {}

bool Dma::auto_initialise() const { return (mode_ & kAutoInitialiseBit) != 0; }

std::uint32_t Dma::linear_address() const { return std::uint32_t{page_} << 16 | current_address_; }

bool Dma::reading() const { return !masked_ && (mode_ & kTransferBits) == kReadTransfer; }

// Each run takes at least one byte, so the loop ends. An auto-initialising channel may go round
// its block several times to fill one request; any other masks itself at terminal count, and
// reading() then stops the loop with a short result.
std::size_t Dma::read_for_device(std::span<std::uint8_t> out) {
  std::size_t taken = 0;
  while (taken < out.size() && reading()) taken += read_run(out.subspan(taken));
  return taken;
}

// The bytes up to the terminal count or the page's edge, whichever comes first.
std::size_t Dma::read_run(std::span<std::uint8_t> out) {
  const bool down = (mode_ & kDecrementBit) != 0;
  // Counting up from FFF0h leaves 16 bytes before the wrap; counting down from 000Fh also leaves
  // 16.
  const std::size_t to_edge = down ? std::size_t{current_address_} + 1 : 0x10000 - current_address_;
  const std::size_t n = std::min({out.size(), std::size_t{current_count_} + 1, to_edge});
  // A downward run ends at its lowest address: 16 bytes from 0100h cover 00F1h to 0100h. Memory is
  // read upwards from there, and the copy is reversed so that the device gets 0100h first.
  const auto lowest = static_cast<std::uint16_t>(down ? current_address_ - (n - 1) : current_address_);
  const auto bytes = memory_.read_span({static_cast<std::uint16_t>((page_ & 0x0F) << 12), lowest}, n);
  if (down) {
    std::reverse_copy(bytes.begin(), bytes.end(), out.begin());
  } else {
    std::copy(bytes.begin(), bytes.end(), out.begin());
  }
  // A run of the full 65,536 bytes becomes 0 here, which is right modulo 64 KiB: the address comes
  // back to where it began.
  const auto moved = static_cast<std::uint16_t>(n);
  current_address_ = static_cast<std::uint16_t>(down ? current_address_ - moved : current_address_ + moved);
  // Must be worked out before the count is reduced. With a count of 7, a run of 8 bytes is the
  // last and takes the count to FFFFh, where it stays unless the channel reloads.
  const bool terminal_count = n == std::size_t{current_count_} + 1;
  current_count_ = static_cast<std::uint16_t>(current_count_ - moved);
  if (terminal_count) {
    if (auto_initialise()) {
      current_address_ = base_address_;
      current_count_ = base_count_;
    } else {
      masked_ = true;
    }
  }
  return n;
}

void Dma::write_word(std::uint16_t& base, std::uint16_t& current, std::uint8_t value) {
  // Replaces one half and keeps the other: with the flip-flop clear, 34h then 12h gives 1234h. The
  // current register follows the base after each byte, so it holds a mixed value between the two
  // writes.
  base = high_byte_next_ ? static_cast<std::uint16_t>((base & 0x00FF) | (value << 8))
                         : static_cast<std::uint16_t>((base & 0xFF00) | value);
  current = base;
  high_byte_next_ = !high_byte_next_;
}

std::uint8_t Dma::read_word(std::uint16_t value) {
  const auto byte = static_cast<std::uint8_t>(high_byte_next_ ? value >> 8 : value);
  high_byte_next_ = !high_byte_next_;
  return byte;
}

void Dma::set_mode(std::uint8_t value) {
  // The mode port serves all channels, with the channel number in the low two bits; bytes for the
  // others are ignored.
  if ((value & kChannelBits) == kChannel) mode_ = value;
}

std::uint8_t Dma::in8(std::uint16_t port) {
  switch (port) {
    case kAddressPort:
      return read_word(current_address_);
    case kCountPort:
      return read_word(current_count_);
    case kPagePort:
      return page_;
    default:
      return 0xFF;
  }
}

void Dma::out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kAddressPort:
      write_word(base_address_, current_address_, value);
      break;
    case kCountPort:
      write_word(base_count_, current_count_, value);
      break;
    case kSingleMaskPort:
      if ((value & kChannelBits) == kChannel) masked_ = (value & kSetMaskBit) != 0;
      break;
    case kModePort:
      set_mode(value);
      break;
    case kClearFlipFlopPort:
      high_byte_next_ = false;
      break;
    case kMasterClearPort:
      high_byte_next_ = false;
      masked_ = true;
      break;
    case kClearMasksPort:
      masked_ = false;
      break;
    case kWriteMasksPort:
      // This port takes one mask bit per channel, so bit 1 decides here, unlike the single mask
      // port, which carries a channel number.
      masked_ = (value & (1u << kChannel)) != 0;
      break;
    case kPagePort:
      page_ = value;
      break;
    default:
      break;
  }
}

}  // namespace trelk
