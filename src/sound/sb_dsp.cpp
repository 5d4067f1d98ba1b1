/*
 * Drives the card by plain port reads and writes. The port numbers derive from one base address,
 * so set_ports must run again whenever that base changes, as SbInit does. Commands and their
 * arguments go through SbWriteDsp one byte at a time, and SbStartDma sets up the DMA channel
 * before StartBlock makes the DSP ask for bytes.
 */
#include "sound/sb_dsp.h"

#include "platform/dsp_command.h"

namespace trelk {

namespace {
// The reset pulse is held for a counted loop of 99 passes, about half a
// microsecond each.
constexpr int kResetLoopPasses = 99;
constexpr Ticks kResetLoopPassCost = ticks_from_us(1) / 2;
constexpr std::uint32_t kMicrosecondsPerSecond = 1'000'000;

std::uint8_t low(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
std::uint8_t high(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
}  // namespace

SbDsp::SbDsp(Machine& machine, const SettingsRecord& settings) : machine_(machine), settings_(settings) { set_ports(); }

void SbDsp::set_ports() {
  reset_port_ = static_cast<std::uint16_t>(base_port_ + SoundCard::kResetOffset);
  read_data_port_ = static_cast<std::uint16_t>(base_port_ + SoundCard::kReadDataOffset);
  write_port_ = static_cast<std::uint16_t>(base_port_ + SoundCard::kWriteOffset);
  read_status_port_ = static_cast<std::uint16_t>(base_port_ + SoundCard::kReadStatusOffset);
}

void SbDsp::SbInit() {
  base_port_ = settings_.SbPort;
  irq_ = settings_.SbIrq;
  set_ports();
}

// Holds the reset for about 50 microseconds, then polls: an answer on the first read returns 500,
// on the last 1.
std::uint16_t SbDsp::SbResetDsp() {
  machine_.out8(reset_port_, 1);
  machine_.spend(kResetLoopPasses * kResetLoopPassCost);
  machine_.out8(reset_port_, 0);
  for (std::uint16_t left = kResetAttempts; left > 0; --left) {
    if (machine_.in8(read_data_port_) == SoundCard::kResetAnswer) return left;
  }
  return 0;
}

void SbDsp::SbWriteDsp(std::uint8_t value) {
  for (std::uint32_t busy = 0; machine_.in8(write_port_) & SoundCard::kBusyBit;) {
    // On giving up, the byte is dropped and the caller is not told.
    if (++busy == kBusyReadLimit) return;
  }
  machine_.out8(write_port_, value);
}

void SbDsp::SbSetRate(std::uint16_t rate_hz) {
  // The time constant is 256 less the microseconds per sample: 16393 Hz gives 61, sent as 195. The
  // rate must not be 0, and below 3907 Hz the period no longer fits the byte.
  const auto q = static_cast<std::uint16_t>(kMicrosecondsPerSecond / rate_hz);
  SbWriteDsp(dsp_command::kTimeConstant);
  SbWriteDsp(static_cast<std::uint8_t>(-q));
}

void SbDsp::SbStartDma(std::uint8_t page, std::uint16_t address, std::uint16_t dma_length, std::uint16_t block_length) {
  const auto count = static_cast<std::uint16_t>(dma_length - 1);
  // The channel stays masked while it is half programmed; clearing the flip-flop makes the next
  // address byte count as the low one.
  machine_.out8(Dma::kSingleMaskPort, kMaskChannel1);
  machine_.out8(Dma::kClearFlipFlopPort, kMaskChannel1);
  machine_.out8(Dma::kModePort, kAutoInitPlayMode);
  machine_.out8(Dma::kAddressPort, low(address));
  machine_.out8(Dma::kAddressPort, high(address));
  machine_.out8(Dma::kPagePort, page);
  machine_.out8(Dma::kCountPort, low(count));
  machine_.out8(Dma::kCountPort, high(count));
  machine_.out8(Dma::kSingleMaskPort, kUnmaskChannel1);
  StartBlock(block_length);
}

void SbDsp::StartBlock(std::uint16_t length) {
  // The DSP, like the DMA controller, counts one less than the length, so 0 would mean 65,536
  // bytes.
  const auto count = static_cast<std::uint16_t>(length - 1);
  SbWriteDsp(dsp_command::kSingleCycleOutput);
  SbWriteDsp(low(count));
  SbWriteDsp(high(count));
}

}  // namespace trelk
