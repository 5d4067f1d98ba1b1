/*
 * Takes DSP commands from port writes and plays blocks whose sample times are computed from the
 * block's start. Samples are fetched late, in batches, whenever render_to is called, so each
 * change that affects playback first renders up to the present. A scheduled event closes the block
 * and raises the interrupt.
 */
#include "platform/sound_card.h"

#include <array>

namespace trelk {

namespace {
constexpr std::uint16_t kFirstPort = SoundCard::kResetOffset;
// From +06h to +0Eh inclusive, which makes 9 ports.
constexpr std::uint16_t kPortCount = SoundCard::kReadStatusOffset - SoundCard::kResetOffset + 1;
constexpr std::uint8_t kUndrivenBits = 0b0111'1111;  // status bits the DSP leaves floating high
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::uint32_t kTimeConstantBase = 256;
constexpr std::size_t kSamplesAtOnce = 256;  // samples handed to the DMA channel and the mixer in one batch
}  // namespace

SoundCard::SoundCard(PortBus& bus, Clock& clock, Scheduler& scheduler, std::uint16_t base, Wiring wiring)
    : clock_(clock),
      scheduler_(scheduler),
      base_(base),
      wiring_(std::move(wiring)),
      claim_(bus, static_cast<std::uint16_t>(base + kFirstPort), kPortCount, *this) {}

// Ids start at 1, so cancelling the initial 0 does nothing.
SoundCard::~SoundCard() { scheduler_.cancel(end_event_); }

// Multiplying k by the period before converting to ticks keeps rounding from adding up over the
// block.
Ticks SoundCard::sample_time(std::uint32_t k) const {
  return block_start_ + nth_event(std::int64_t{k} * block_period_us_, kMicrosecondsPerSecond);
}

// The DMA channel gives the samples due in one go; once it gives none (masked
// at its terminal count) it gives none for the rest of the block.
void SoundCard::render_to(Ticks t) {
  std::array<Ticks, kSamplesAtOnce> at;
  std::array<std::uint8_t, kSamplesAtOnce> samples;
  while (playing_) {
    std::size_t due = 0;
    while (due < kSamplesAtOnce && next_sample_ + due < block_length_) {
      at[due] = sample_time(next_sample_ + static_cast<std::uint32_t>(due));
      if (at[due] > t) break;
      ++due;
    }
    if (due == 0) return;
    // Advanced by the samples due, not by those delivered: samples the channel fails to give are
    // skipped and not asked for again.
    next_sample_ += static_cast<std::uint32_t>(due);
    const std::size_t taken = wiring_.dma_read ? wiring_.dma_read(std::span(samples).first(due)) : 0;
    if (taken > 0 && wiring_.played) wiring_.played(std::span(at).first(taken), std::span(samples).first(taken));
  }
}

std::uint8_t SoundCard::in8(std::uint16_t port) {
  switch (port - base_) {
    case kReadDataOffset:
      data_ready_ = false;
      return data_;
    case kWriteOffset:
      // Reads FFh while in reset and 7Fh otherwise.
      return in_reset_ ? kBusyBit | kUndrivenBits : kUndrivenBits;
    case kReadStatusOffset:
      irq_line_up_ = false;
      return data_ready_ ? kDataReadyBit | kUndrivenBits : kUndrivenBits;
    default:
      return 0xFF;
  }
}

void SoundCard::out8(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case kResetOffset:
      write_reset(value);
      break;
    case kWriteOffset:
      if (in_reset_) break;
      if (const auto command = commands_.take(value)) run(*command);
      break;
    default:
      break;
  }
}

// A reset takes two writes: bit 0 set stops everything and holds the card in reset, then bit 0
// clear makes the answer byte ready. A clear without a set before it does nothing.
void SoundCard::write_reset(std::uint8_t value) {
  if (value & 1) {
    stop_block();
    commands_.reset();
    set_speaker(false);
    time_constant_ = 0;
    irq_line_up_ = false;
    data_ready_ = false;
    in_reset_ = true;
  } else if (in_reset_) {
    in_reset_ = false;
    data_ = kResetAnswer;
    data_ready_ = true;
  }
}

void SoundCard::run(const DspCommand& command) {
  switch (command.code) {
    case dsp_command::kTimeConstant:
      time_constant_ = static_cast<std::uint8_t>(command.argument);
      break;
    case dsp_command::kSingleCycleOutput:
      // The argument is the length less one: 0 plays one sample and FFFFh plays 65536, which is
      // why the sum is made in 32 bits.
      start_block(std::uint32_t{command.argument} + 1);
      break;
    case dsp_command::kHalt:
      stop_block();
      break;
    case dsp_command::kSpeakerOn:
      set_speaker(true);
      break;
    default:
      break;
  }
}

void SoundCard::start_block(std::uint32_t length) {
  // Must come before the fields below change, since it renders the old block's due samples from
  // them.
  stop_block();
  playing_ = true;
  block_start_ = clock_.now();
  block_length_ = length;
  // A time constant of 131 gives 256 - 131 = 125 microseconds a sample.
  block_period_us_ = kTimeConstantBase - time_constant_;
  next_sample_ = 0;
  end_event_ = scheduler_.schedule(sample_time(length), [this] { end_block(); });
}

// Ends the block early: what is due by now is played, the rest is dropped and no interrupt
// follows.
void SoundCard::stop_block() {
  if (!playing_) return;
  render_to(clock_.now());
  scheduler_.cancel(end_event_);
  playing_ = false;
}

void SoundCard::end_block() {
  // Renders up to the block's computed end, not the clock's time, so the samples left over are all
  // due.
  render_to(sample_time(block_length_));
  playing_ = false;
  if (irq_line_up_) return;
  irq_line_up_ = true;
  if (wiring_.raise_irq) wiring_.raise_irq();
}

void SoundCard::set_speaker(bool on) {
  if (on == speaker_on_) return;
  // Samples due before the switch are handed on before the listener hears of it.
  render_to(clock_.now());
  speaker_on_ = on;
  if (wiring_.speaker) wiring_.speaker(clock_.now(), on);
}

}  // namespace trelk
