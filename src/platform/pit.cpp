/*
 * Turns port writes into channel state and works out counts, speaker levels and interrupt times
 * from the machine clock. Count bytes written after a control word end in load, which stamps the
 * start time that later reads and due times are measured from. Channel 0 keeps one scheduler event
 * that re-arms itself, while changes to channel 2 or to the port 61h bits pass through
 * sync_speaker to the listener.
 */
#include "platform/pit.h"

#include <algorithm>

namespace trelk {

namespace {

constexpr std::uint8_t kChannelShift = 6;
constexpr std::uint8_t kAccessShift = 4;
constexpr std::uint8_t kModeShift = 1;
constexpr std::uint8_t kReadBack = 0b11;  // channel field 11: the 8254's read-back command
constexpr std::uint8_t kLatch = 0b00;     // access field 00: latch the count
constexpr std::uint8_t kLowOnly = 0b01;
constexpr std::uint8_t kHighOnly = 0b10;
constexpr std::uint8_t kRateGenerator = 2;
constexpr std::uint8_t kSquareWave = 3;

bool is_periodic(std::uint8_t mode) { return mode == kRateGenerator || mode == kSquareWave; }

std::uint8_t low(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
std::uint8_t high(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

}  // namespace

bool SpeakerState::output(Ticks t) const {
  if (divisor == 0 || !gate || t < phase || !is_periodic(mode)) return true;
  const auto position = static_cast<std::uint32_t>(((t - phase) / kTicksPerPitCount) % divisor);
  // Mode 3 is high for the first half of the period (the longer half when odd);
  // mode 2 goes low for the period's last count only.
  if (mode == kSquareWave) return position < (divisor + 1) / 2;
  return position != divisor - 1;
}

// Steps from one possible level change to the next and tests the level once per step. A start in
// the middle of a count gives a short first step, and the last step is cut at `to`; an empty or
// reversed range gives 0.
Ticks SpeakerState::driven_ticks(Ticks from, Ticks to) const {
  if (!data) return 0;
  Ticks driven = 0;
  for (Ticks t = from; t < to;) {
    // The output holds until the next whole count after the phase.
    const Ticks next_count = phase + ((t - phase) / kTicksPerPitCount + 1) * kTicksPerPitCount;
    // Before the phase, next_count could lie beyond it, so the step ends at the phase itself.
    const Ticks next = std::min(to, t < phase ? phase : next_count);
    if (level(t)) driven += next - t;
    t = next;
  }
  return driven;
}

Pit::Pit(PortBus& bus, Clock& clock, Scheduler& scheduler, std::function<void()> raise_irq0)
    : claim_(bus, kChannel0Port, 4, *this), clock_(clock), scheduler_(scheduler), raise_irq0_(std::move(raise_irq0)) {}

Pit::~Pit() {
  // The event's action captures this, so it must not outlive the object.
  if (irq0_event_) scheduler_.cancel(*irq0_event_);
}

std::uint8_t Pit::in8(std::uint16_t port) {
  if (port == kControlPort) return 0xFF;  // the control register cannot be read
  return read_count(port - kChannel0Port);
}

void Pit::out8(std::uint16_t port, std::uint8_t value) {
  if (port == kControlPort) {
    control(value);
  } else {
    write_count(port - kChannel0Port, value);
  }
}

void Pit::control(std::uint8_t value) {
  const int index = value >> kChannelShift;
  // channels_ has three entries, so index 3 must not get past this point.
  if (index == kReadBack) return;
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  const std::uint8_t access = (value >> kAccessShift) & 0b11;
  if (access == kLatch) {
    // A latched value that has not been read out stays; a second latch command does not replace
    // it.
    if (!channel.latch) channel.latch = current_count(channel);
    return;
  }
  channel.access = access;
  channel.mode = (value >> kModeShift) & 0b111;
  if (channel.mode > 5) channel.mode -= 4;  // modes 6 and 7 are 2 and 3 again
  channel.divisor = 0;
  channel.high_next_write = access == kHighOnly;
  channel.high_next_read = access == kHighOnly;
  channel.latch.reset();
  // Left pending, the old period's event would still raise the interrupt on a stopped channel.
  if (index == 0 && irq0_event_) {
    scheduler_.cancel(*irq0_event_);
    irq0_event_.reset();
  }
  if (index == 2) sync_speaker();
}

void Pit::write_count(int index, std::uint8_t value) {
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  switch (channel.access) {
    case kLowOnly:
      load(index, value);
      return;
    case kHighOnly:
      load(index, std::uint32_t{value} << 8);
      return;
    default:
      if (!channel.high_next_write) {
        // A running count keeps its divisor and base until the high byte arrives.
        channel.low_byte = value;
        channel.high_next_write = true;
        return;
      }
      channel.high_next_write = false;
      // For example, 34h and then 12h load 1234h.
      load(index, channel.low_byte | (std::uint32_t{value} << 8));
  }
}

void Pit::load(int index, std::uint32_t divisor) {
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  channel.divisor = divisor == 0 ? kMaxDivisor : divisor;
  channel.base = clock_.now();
  if (index == 0) {
    // The base and this number must both be set before schedule_irq0, which derives the due time
    // from them.
    next_irq0_ = 1;
    schedule_irq0();
  }
  if (index == 2) sync_speaker();
}

// In mode 3 a divisor of 5 reads 5, 3, 1 and then 5 again, since (5 + 1) / 2 = 3 steps make one
// pass; in the other modes it reads 5, 4, 3, 2, 1. A stopped channel reads 0.
std::uint16_t Pit::current_count(const Channel& channel) const {
  if (channel.divisor == 0) return 0;
  const Ticks elapsed = (clock_.now() - channel.base) / kTicksPerPitCount;
  const std::uint32_t n = channel.divisor;
  // Mode 3 counts down by two, twice a period.
  const std::uint32_t count = channel.mode == kSquareWave ? n - 2 * static_cast<std::uint32_t>(elapsed % ((n + 1) / 2))
                                                          : n - static_cast<std::uint32_t>(elapsed % n);
  return static_cast<std::uint16_t>(count);  // 65536 reads as 0, as on the chip
}

std::uint8_t Pit::read_count(int index) {
  Channel& channel = channels_[static_cast<std::size_t>(index)];
  // In low-then-high access the latch stays until the high byte is read, so both bytes come from
  // one moment. Without a latch, each byte is computed afresh at its own read.
  const std::uint16_t count = channel.latch.value_or(current_count(channel));
  if (channel.access == kLowOnly) {
    channel.latch.reset();
    return low(count);
  }
  if (channel.access == kHighOnly) {
    channel.latch.reset();
    return high(count);
  }
  if (!channel.high_next_read) {
    channel.high_next_read = true;
    return low(count);
  }
  channel.high_next_read = false;
  channel.latch.reset();
  return high(count);
}

// Replaces any pending event, so at most one is outstanding. Measuring from base keeps lateness
// from adding up: with divisor 100 the periods end 100, 200 and 300 counts after it.
void Pit::schedule_irq0() {
  if (irq0_event_) scheduler_.cancel(*irq0_event_);
  irq0_event_.reset();
  const Channel& channel = channels_[0];
  if (channel.divisor == 0 || !is_periodic(channel.mode)) return;
  // The n-th period ends at base + n * divisor counts, computed from n.
  const Ticks due = channel.base + next_irq0_ * Ticks{channel.divisor} * kTicksPerPitCount;
  irq0_event_ = scheduler_.schedule(due, [this] { raise_irq0_and_rearm(); });
}

// The scheduler has already dropped this event, so its id is forgotten first. The next period is
// armed before the callback, so that a callback which reprograms channel 0 finds that event and
// cancels it.
void Pit::raise_irq0_and_rearm() {
  irq0_event_.reset();
  ++next_irq0_;
  schedule_irq0();
  raise_irq0_();
}

void Pit::set_speaker_control(bool gate, bool data) {
  // A rising gate restarts channel 2's count.
  if (gate && !gate2_) channels_[2].base = clock_.now();
  gate2_ = gate;
  speaker_data_ = data;
  sync_speaker();
}

void Pit::sync_speaker() {
  const Channel& channel = channels_[2];
  const SpeakerState next{gate2_, speaker_data_, channel.mode, channel.divisor, channel.base};
  // Rewriting the same state is not reported, but reloading the same divisor later is, because the
  // phase differs.
  if (next == speaker_) return;
  speaker_ = next;
  if (speaker_listener_) speaker_listener_(clock_.now(), speaker_);
}

}  // namespace trelk
