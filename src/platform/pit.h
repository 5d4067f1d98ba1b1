#pragma once
// The 8253/8254 interval timer: three channels counting the 1,193,182 Hz input
// clock. Channel 0 raises IRQ 0 once a period in modes 2 and 3; channel 2,
// gated by bit 0 of port 61h and switched onto the speaker by bit 1, makes the
// speaker's tone. Counts and outputs are derived from the clock when asked for;
// nothing ticks per count.
//
// Ports: 40h-42h the counts of channels 0-2, 43h the control word
// (bits 7-6 channel, 5-4 access: 00 latch, 01 low byte, 10 high byte, 11 low
// then high; 3-1 mode; 0 BCD, taken as binary). A control word stops its
// channel until the count is written; a count starts a new period at once.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace trelk {

// What drives the speaker: channel 2 and the two bits of port 61h. Enough to
// compute the speaker's input at any time until the next change.
struct SpeakerState {
  bool gate = false;          // port 61h bit 0: channel 2 counts
  bool data = false;          // port 61h bit 1: channel 2's output reaches the speaker
  std::uint8_t mode = 0;      // channel 2's mode, 0..5
  std::uint32_t divisor = 0;  // counts per period, 1..65536; 0 while no count is loaded
  Ticks phase = 0;            // when the current period started (count loaded or gate raised)

  // Channel 2's output at t (not before the state's last change). It stays
  // high while stopped, ungated, or in a mode other than 2 and 3.
  bool output(Ticks t) const;
  // The speaker's input at t: the output, where bit 1 lets it through.
  bool level(Ticks t) const { return data && output(t); }
  // The ticks within [from, to) in which the speaker is driven. The output
  // only changes at whole PIT counts, so it is summed count by count, exactly.
  Ticks driven_ticks(Ticks from, Ticks to) const;

  friend bool operator==(const SpeakerState&, const SpeakerState&) = default;
};

class Pit : public PortDevice {
 public:
  static constexpr std::uint16_t kChannel0Port = 0x40;
  static constexpr std::uint16_t kChannel2Port = 0x42;
  static constexpr std::uint16_t kControlPort = 0x43;
  static constexpr std::uint32_t kMaxDivisor = 0x10000;  // a count of 0

  // Called after each change of the speaker's state, with the change's time.
  using SpeakerListener = std::function<void(Ticks at, const SpeakerState&)>;

  Pit(PortBus& bus, Clock& clock, Scheduler& scheduler, std::function<void()> raise_irq0);
  ~Pit() override;
  Pit(const Pit&) = delete;
  Pit& operator=(const Pit&) = delete;

  // Bits 0 and 1 of port 61h, passed on by the system control port.
  void set_speaker_control(bool gate, bool data);
  const SpeakerState& speaker() const { return speaker_; }
  void set_speaker_listener(SpeakerListener listener) { speaker_listener_ = std::move(listener); }

  // A channel's mode (0..5) and divisor (1..65536; 0 while stopped).
  std::uint8_t mode(int channel) const { return channels_.at(channel).mode; }
  std::uint32_t divisor(int channel) const { return channels_.at(channel).divisor; }

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Channel {
    std::uint8_t access = 0b11;
    std::uint8_t mode = 0;
    std::uint32_t divisor = 0;  // 0: stopped since the control word
    Ticks base = 0;             // start of the first period of this count
    std::uint8_t low_byte = 0;  // the low byte, written before the high one
    bool high_next_write = false;
    bool high_next_read = false;
    std::optional<std::uint16_t> latch;
  };

  void control(std::uint8_t value);
  void write_count(int index, std::uint8_t value);
  std::uint8_t read_count(int index);
  void load(int index, std::uint32_t divisor);
  std::uint16_t current_count(const Channel& channel) const;
  void schedule_irq0();
  void raise_irq0_and_rearm();
  void sync_speaker();

  PortClaim claim_;
  Clock& clock_;
  Scheduler& scheduler_;
  std::function<void()> raise_irq0_;
  std::array<Channel, 3> channels_{};
  std::optional<Scheduler::EventId> irq0_event_;
  std::int64_t next_irq0_ = 0;  // n of channel 0's next period end since its count was loaded
  bool gate2_ = false;
  bool speaker_data_ = false;
  SpeakerState speaker_;  // as last reported
  SpeakerListener speaker_listener_;
};

}  // namespace trelk
