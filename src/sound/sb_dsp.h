#pragma once
// The DSP unit: the card's four ports from the settings, the reset with its
// answer, command bytes, the output rate, and a block out of a ring that DMA
// channel 1 cycles through.
#include <cstdint>

#include "base/settings_record.h"
#include "platform/machine.h"

namespace trelk {

class SbDsp {
 public:
  static constexpr std::uint16_t kResetAttempts = 500;
  // A card that is not there reads FFh, busy for ever: the write gives up.
  static constexpr std::uint32_t kBusyReadLimit = 65'536;

  // What the unit writes to the 8237's ports for channel 1.
  static constexpr std::uint8_t kMaskChannel1 = 0b0000'0101;
  static constexpr std::uint8_t kUnmaskChannel1 = 0b0000'0001;
  // Single transfer, address increment, auto-initialise, memory to device, channel 1.
  static constexpr std::uint8_t kAutoInitPlayMode = 0b0101'1001;

  SbDsp(Machine& machine, const SettingsRecord& settings);

  // Start-up step: the port and IRQ line from the settings.
  void SbInit();
  // Read attempts left when the DSP answered (1..500), 0 when it never did.
  std::uint16_t SbResetDsp();
  void SbWriteDsp(std::uint8_t value);
  void SbSetRate(std::uint16_t rate_hz);
  void SbStartDma(std::uint8_t page, std::uint16_t address, std::uint16_t dma_length, std::uint16_t block_length);
  // DSP 14h: one block of `length` bytes from where the DMA address stands.
  void StartBlock(std::uint16_t length);

  std::uint16_t base_port() const { return base_port_; }
  std::uint8_t irq() const { return irq_; }
  std::uint16_t read_status_port() const { return read_status_port_; }

 private:
  void set_ports();

  Machine& machine_;
  const SettingsRecord& settings_;
  std::uint16_t base_port_ = SoundCard::kDefaultBase;
  std::uint8_t irq_ = SoundCard::kDefaultIrq;  // 0..7, the first 8259 only
  std::uint16_t reset_port_ = 0;
  std::uint16_t read_data_port_ = 0;
  std::uint16_t write_port_ = 0;
  std::uint16_t read_status_port_ = 0;
};

}  // namespace trelk
