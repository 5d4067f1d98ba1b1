#pragma once
// The sound card's DSP at its base port: reset at +06h (the DSP answers AAh
// at +0Ah), commands and write status at +0Ch, read status at +0Eh (reading it
// acknowledges the interrupt). Command 14h plays a block of 8-bit unsigned
// samples that DMA channel 1 delivers, one every 256 - time constant
// microseconds (command 40h; a new one applies from the next block), and raises the card's IRQ line when the block
// has ended. The line stays up until the read status port is read, so a block
// that ends before the last one was acknowledged gives no new interrupt.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/clock.h"
#include "platform/dsp_command.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace trelk {

class SoundCard : public PortDevice {
 public:
  static constexpr std::uint16_t kResetOffset = 0x06;
  static constexpr std::uint16_t kReadDataOffset = 0x0A;
  static constexpr std::uint16_t kWriteOffset = 0x0C;
  static constexpr std::uint16_t kReadStatusOffset = 0x0E;
  static constexpr std::uint8_t kResetAnswer = 0xAA;
  static constexpr std::uint8_t kBusyBit = 0b1000'0000;       // write status: not ready for a byte
  static constexpr std::uint8_t kDataReadyBit = 0b1000'0000;  // read status: a byte waits at +0Ah
  static constexpr std::uint16_t kDefaultBase = 0x220;
  static constexpr int kDefaultIrq = 7;

  struct Wiring {
    // The next bytes of DMA channel 1 into `out`: how many the channel gave.
    std::function<std::size_t(std::span<std::uint8_t> out)> dma_read;
    std::function<void()> raise_irq;
    // Samples reached the DAC, sample i at at[i].
    std::function<void(std::span<const Ticks> at, std::span<const std::uint8_t> samples)> played;
    std::function<void(Ticks at, bool on)> speaker;  // the output switched on or off
  };

  SoundCard(PortBus& bus, Clock& clock, Scheduler& scheduler, std::uint16_t base, Wiring wiring);
  ~SoundCard() override;
  SoundCard(const SoundCard&) = delete;
  SoundCard& operator=(const SoundCard&) = delete;

  // Plays every sample of the current block that is due by `t`. The machine
  // calls it before it mixes up to `t`; the card calls it before any change.
  void render_to(Ticks t);

  bool playing() const { return playing_; }
  // The time of sample `k` of the current block; sample `length` is its end.
  Ticks sample_time(std::uint32_t k) const;

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  void write_reset(std::uint8_t value);
  void run(const DspCommand& command);
  void start_block(std::uint32_t length);
  void stop_block();
  void end_block();
  void set_speaker(bool on);

  Clock& clock_;
  Scheduler& scheduler_;
  std::uint16_t base_;
  Wiring wiring_;
  PortClaim claim_;

  DspCommandReader commands_;
  bool in_reset_ = false;
  std::uint8_t data_ = 0xFF;  // what +0Ah reads
  bool data_ready_ = false;
  bool irq_line_up_ = false;
  bool speaker_on_ = false;
  std::uint8_t time_constant_ = 0;
  bool playing_ = false;
  Ticks block_start_ = 0;
  std::uint32_t block_length_ = 0;    // samples, 1..65536
  std::int64_t block_period_us_ = 0;  // 1..256, fixed by the time constant when the block began
  std::uint32_t next_sample_ = 0;
  Scheduler::EventId end_event_ = 0;
};

}  // namespace trelk
