/*
 * Emulates a video card through its ports and its memory window. Port writes change registers,
 * banks and palette; spans through the window charge bus time, offer a safe point and then expose
 * the selected bank of video RAM, which render turns into RGB from the start address. Screen-off
 * and start address are read from the stored registers whenever needed. Retrace timing is likewise
 * worked out from the clock on demand.
 */
#include "platform/vga.h"

#include <algorithm>

namespace trelk {

namespace {
constexpr std::uint8_t kScreenOffBit = 0b0010'0000;  // sequencer 01h
constexpr std::uint8_t kTridentInvertedBit = 0b0000'0010;
constexpr std::uint8_t kNibble = 0x0F;
constexpr int kBanks = static_cast<int>(Vga::kRamSize / Vga::kBankSize);
constexpr std::uint32_t kStartUnit = 4;  // mode 13h counts the start address in doublewords
// Reads of 3DAh closer together than this are one wait loop.
constexpr Ticks kPollGap = ticks_from_ms(1);

// 6-bit DAC value to 8 bits, so that 63 becomes 255.
constexpr std::uint8_t scale_to_8_bits(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
}  // namespace

Vga::Vga(PortBus& bus, Memory& memory, Clock& clock, SvgaCard card, std::int64_t bus_bytes_per_second, Wiring wiring)
    : memory_(memory),
      clock_(clock),
      card_(card),
      bus_bytes_per_second_(std::max<std::int64_t>(bus_bytes_per_second, 1)),
      wiring_(std::move(wiring)),
      sequencer_claim_(bus, kSequencerIndex, 2, *this),
      dac_claim_(bus, kDacReadIndex, 3, *this),
      crtc_claim_(bus, kCrtcIndex, 2, *this),
      status_claim_(bus, kInputStatus, 1, *this),
      ram_(kRamSize) {
  // Only a Tseng card claims this port, so the bank cases in in8 and out8 need no card check.
  if (card_ == SvgaCard::kTseng) tseng_claim_ = PortClaim(bus, kTsengBank, 1, *this);
  // The bit is stored inverted, so 0x02 in this register means bank 0.
  sequencer_[kTridentBankRegister] = kTridentInvertedBit;
  dac_.load_default();
  memory_.attach_video_window(this);
}

Vga::~Vga() { memory_.attach_video_window(nullptr); }

void Vga::set_mode(std::uint8_t mode, bool clear) {
  ++changes_;
  mode_ = mode;
  set_banks(0, 0);
  tseng_bank_ = 0;
  sequencer_[kTridentBankRegister] = kTridentInvertedBit;
  sequencer_[kClockingMode] &= static_cast<std::uint8_t>(~kScreenOffBit);
  crtc_[kStartHigh] = 0;
  crtc_[kStartLow] = 0;
  dac_.load_default();
  // Other modes leave video RAM as it was, even with `clear` set.
  if (clear && mode == kPlanarMode) ram_.clear(0, kRamSize);
  if (clear && mode == kPictureMode) ram_.clear(0, kBankSize);
  // Called last, so the handler sees the banks, palette and start address already reset.
  if (wiring_.picture_changed) wiring_.picture_changed();
}

void Vga::set_screen_off(bool off) {
  ++changes_;
  if (off) {
    sequencer_[kClockingMode] |= kScreenOffBit;
  } else {
    sequencer_[kClockingMode] &= static_cast<std::uint8_t>(~kScreenOffBit);
  }
}

bool Vga::screen_off() const { return (sequencer_[kClockingMode] & kScreenOffBit) != 0; }

std::uint32_t Vga::display_start() const {
  // Start registers 0x40 and 0x00 give 0x4000 * 4 = 0x10000: the second bank on a banked card, but
  // offset 0 without banking.
  const std::uint32_t start = (std::uint32_t{crtc_[kStartHigh]} << 8 | crtc_[kStartLow]) * kStartUnit;
  // A card without banking has one 64 KiB page, and the address wraps in it.
  return card_ == SvgaCard::kNone ? start % kBankSize : start % kRamSize;
}

void Vga::render(std::span<std::uint8_t> rgb) const {
  if (rgb.size() < kPictureBytes * 3) return;
  if (screen_off()) {
    std::fill_n(rgb.begin(), kPictureBytes * 3, std::uint8_t{0});
    return;
  }
  std::array<std::array<std::uint8_t, 3>, Dac::kEntries> colours{};
  for (int i = 0; i < Dac::kEntries; ++i) {
    const Dac::Entry& entry = dac_.entry(static_cast<std::uint8_t>(i));
    colours[i] = {scale_to_8_bits(entry[0]), scale_to_8_bits(entry[1]), scale_to_8_bits(entry[2])};
  }
  // The picture runs on from the start address and wraps at the end of memory.
  const std::size_t start = display_start();
  const std::size_t wrap = card_ == SvgaCard::kNone ? kBankSize : kRamSize;
  // Without banking, a start of 60000 leaves 65536 - 60000 = 5536 bytes before the wrap; the other
  // 58464 come from offset 0.
  const std::size_t first_run = std::min(kPictureBytes, wrap - start);
  std::uint8_t* out = rgb.data();
  const auto put = [&](const std::uint8_t* from, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, out += 3) std::copy_n(colours[from[i]].data(), 3, out);
  };
  put(ram_.data() + start, first_run);
  put(ram_.data(), kPictureBytes - first_run);
}

std::uint8_t Vga::input_status(Ticks now) const {
  // The division only estimates the latest retrace; the step below moves on when nth_event already
  // places the following one at or before now.
  std::int64_t n = now * kRefreshHz / kTicksPerSecond;
  if (nth_event(n + 1, kRefreshHz) <= now) ++n;
  const bool retrace = now - nth_event(n, kRefreshHz) < kRetraceTicks;
  return retrace ? kRetraceBit | kDisplayDisabledBit : 0;
}

Ticks Vga::next_retrace_edge(Ticks now) const {
  std::int64_t n = now * kRefreshHz / kTicksPerSecond;
  if (nth_event(n + 1, kRefreshHz) <= now) ++n;
  const Ticks end = nth_event(n, kRefreshHz) + kRetraceTicks;
  return now < end ? end : nth_event(n + 1, kRefreshHz);
}

std::uint8_t Vga::poll_input_status() {
  const Ticks now = clock_.now();
  std::uint8_t status = input_status(now);
  // Reading the same bit again soon after is a wait loop: nothing changes
  // before the next edge.
  const bool polling = now - last_status_read_ < kPollGap;
  // Only an unchanged retrace bit counts as waiting, so a loop that has just met an edge gets its
  // answer at once. The wait moves time on, so the status is computed again afterwards.
  if (polling && ((status ^ last_status_) & kRetraceBit) == 0 && wiring_.wait_until) {
    wiring_.wait_until(next_retrace_edge(now));
    status = input_status(clock_.now());
  }
  last_status_ = status;
  last_status_read_ = clock_.now();
  return status;
}

void Vga::retrace_began() {
  const Ticks now = clock_.now();
  // Finds the first retrace strictly after now, so several missed ones lead to a single call. Both
  // fields are set before that call, or a handler reaching notice_retrace would enter here again.
  next_retrace_ = now * kRefreshHz / kTicksPerSecond;
  while (nth_event(next_retrace_, kRefreshHz) <= now) ++next_retrace_;
  next_retrace_at_ = nth_event(next_retrace_, kRefreshHz);
  if (wiring_.picture_changed) wiring_.picture_changed();
}

std::uint8_t Vga::in8(std::uint16_t port) {
  switch (port) {
    case kSequencerIndex:
      return sequencer_index_;
    case kSequencerData:
      return sequencer_[sequencer_index_];
    case kDacReadIndex:
      return dac_.state();
    case kDacWriteIndex:
      return dac_.write_index();
    case kDacData:
      return dac_.read_data();
    case kTsengBank:
      return tseng_bank_;
    case kCrtcIndex:
      return crtc_index_;
    case kCrtcData:
      return crtc_[crtc_index_];
    case kInputStatus:
      return poll_input_status();
    default:
      return 0xFF;
  }
}

void Vga::out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kSequencerIndex:
      sequencer_index_ = value;
      break;
    case kSequencerData:
      write_sequencer(value);
      break;
    case kDacReadIndex:
      dac_.set_read_index(value);
      break;
    case kDacWriteIndex:
      dac_.set_write_index(value);
      break;
    case kDacData:
      dac_.write_data(value);
      break;
    case kTsengBank:
      tseng_bank_ = value;
      // 0x21 writes to bank 1 and reads from bank 2.
      set_banks(value & kNibble, value >> 4);
      break;
    case kCrtcIndex:
      crtc_index_ = value;
      break;
    case kCrtcData:
      crtc_[crtc_index_] = value;
      ++changes_;
      break;
    default:
      break;
  }
}

void Vga::write_sequencer(std::uint8_t value) {
  sequencer_[sequencer_index_] = value;
  ++changes_;
  if (card_ == SvgaCard::kTrident && sequencer_index_ == kTridentBankRegister) {
    // Value 0x01 selects bank 0x01 ^ 0x02 = 3.
    const int bank = (value ^ kTridentInvertedBit) & kNibble;
    set_banks(bank, bank);
  }
}

void Vga::set_banks(int write_bank, int read_bank) {
  write_bank_ = write_bank % kBanks;
  read_bank_ = read_bank % kBanks;
}

std::size_t Vga::window_base(int bank) const {
  return card_ == SvgaCard::kNone ? 0 : static_cast<std::size_t>(bank) * kBankSize;
}

// The count moves first: a handler that uses the window while the time is
// spent charges its own bytes after these.
void Vga::charge(std::size_t bytes) {
  // The cost is the difference of two running totals, so rounding does not build up: a thousand
  // one-byte spans cost as much as one span of a thousand.
  const Ticks before = nth_event(bus_bytes_, bus_bytes_per_second_);
  bus_bytes_ += static_cast<std::int64_t>(bytes);
  const Ticks cost = nth_event(bus_bytes_, bus_bytes_per_second_) - before;
  if (wiring_.spend) {
    wiring_.spend(cost);
  } else {
    clock_.spend(cost);
  }
}

std::span<const std::uint8_t> Vga::read_span(std::uint32_t offset, std::size_t size) {
  // Charging and the safe point may run handlers, so the bank base is read only after both.
  charge(size);
  if (wiring_.safe_point) wiring_.safe_point();
  return ram_.bytes().subspan(window_base(read_bank_) + offset, size);
}

std::span<std::uint8_t> Vga::write_span(std::uint32_t offset, std::size_t size) {
  charge(size);
  if (wiring_.safe_point) wiring_.safe_point();
  // Raised after the safe point, so a picture shown there does not already carry the version of
  // the bytes about to be written.
  ++changes_;
  return ram_.bytes().subspan(window_base(write_bank_) + offset, size);
}

}  // namespace trelk
