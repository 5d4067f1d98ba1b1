#pragma once
// The VGA and the bank registers of the two SVGA cards the program knows.
//
// Video RAM is 1 MiB in 64 KiB banks. The A000h window shows one bank for
// reads and one for writes: a Tseng card takes both from port 3CDh (low nibble
// write bank, high nibble read bank), a Trident card one bank for both from
// sequencer register 0Eh (bit 1 written inverted); a card without banking
// always shows bank 0, and a register of the other card does nothing. The CRTC
// start address (registers 0Ch/0Dh, in units of 4 bytes in mode 13h) chooses
// the byte of video RAM where the displayed picture begins.
//
// Every byte that crosses the window costs machine time, as the ISA bus of the
// time did; the cost is charged per span, before the span is handed out, and
// summed exactly, so an unpaced drawing loop takes visible time. The
// interrupts due within a long span run at their time while it is charged. Input status 3DAh shows a 70 Hz
// vertical retrace computed from the clock; nothing is scheduled for it.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/clock.h"
#include "platform/dac.h"
#include "platform/memory.h"
#include "platform/port_bus.h"
#include "platform/zeroed_pages.h"

namespace trelk {

enum class SvgaCard : std::uint8_t { kTseng, kTrident, kNone };

class Vga : public PortDevice, public MemoryWindow {
 public:
  static constexpr std::uint16_t kSequencerIndex = 0x3C4;
  static constexpr std::uint16_t kSequencerData = 0x3C5;
  static constexpr std::uint16_t kDacReadIndex = 0x3C7;
  static constexpr std::uint16_t kDacWriteIndex = 0x3C8;
  static constexpr std::uint16_t kDacData = 0x3C9;
  static constexpr std::uint16_t kTsengBank = 0x3CD;
  static constexpr std::uint16_t kCrtcIndex = 0x3D4;
  static constexpr std::uint16_t kCrtcData = 0x3D5;
  static constexpr std::uint16_t kInputStatus = 0x3DA;

  static constexpr std::uint8_t kClockingMode = 0x01;  // sequencer: bit 5 turns the screen off
  static constexpr std::uint8_t kTridentBankRegister = 0x0E;
  static constexpr std::uint8_t kStartHigh = 0x0C;                  // CRTC
  static constexpr std::uint8_t kStartLow = 0x0D;                   // CRTC
  static constexpr std::uint8_t kRetraceBit = 0b0000'1000;          // 3DAh: vertical retrace
  static constexpr std::uint8_t kDisplayDisabledBit = 0b0000'0001;  // 3DAh: no picture drawn now

  static constexpr std::uint8_t kTextMode = 0x03;
  static constexpr std::uint8_t kPlanarMode = 0x12;   // 640x480, 16 colours
  static constexpr std::uint8_t kPictureMode = 0x13;  // 320x200, 256 colours

  static constexpr std::size_t kRamSize = std::size_t{1} << 20;
  static constexpr std::size_t kBankSize = 0x10000;
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr std::size_t kPictureBytes = kWidth * kHeight;
  static constexpr std::int64_t kRefreshHz = 70;
  // The retrace pulse lasts 2 of the 449 lines of a frame.
  static constexpr Ticks kRetraceTicks = nth_event(2, kRefreshHz * 449);
  // An ISA card of the time: about a microsecond a byte.
  static constexpr std::int64_t kDefaultBusBytesPerSecond = 1'000'000;

  struct Wiring {
    // A poll found nothing new: nothing on the card changes before `t`.
    std::function<void(Ticks t)> wait_until;
    // A vertical retrace began (seen at the next safe point), or the mode
    // changed: the picture may be new.
    std::function<void()> picture_changed;
    // A span through the window is a safe point: an unpaced drawing loop is
    // interrupted and shown as it draws.
    std::function<void()> safe_point;
    // The bus time of a span: the machine takes the interrupts that fall due
    // within it at their time. Without it the clock simply moves on.
    std::function<void(Ticks cost)> spend;
  };

  Vga(PortBus& bus, Memory& memory, Clock& clock, SvgaCard card, std::int64_t bus_bytes_per_second, Wiring wiring);
  ~Vga() override;
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  // What the video BIOS does to the card at a mode set: banks and start
  // address back to 0, the default colours and, unless `clear` is false, the
  // mode's memory cleared (mode 12h clears all of it, mode 13h one bank).
  void set_mode(std::uint8_t mode, bool clear);
  std::uint8_t mode() const { return mode_; }
  bool text_mode() const { return mode_ == kTextMode; }
  void set_screen_off(bool off);
  bool screen_off() const;
  SvgaCard card() const { return card_; }
  // A safe point: tells `picture_changed` once if a retrace began since the last call.
  void notice_retrace() {
    if (clock_.now() >= next_retrace_at_) retrace_began();
  }
  // When the next retrace begins that `notice_retrace` has not told yet.
  Ticks next_retrace() const { return next_retrace_at_; }
  // Goes up whenever the picture may have changed (video memory written,
  // DAC, CRTC or sequencer registers, mode); the same value, the same picture.
  std::uint64_t picture_version() const { return changes_ + dac_.changes(); }

  Dac& dac() { return dac_; }
  std::uint32_t display_start() const;  // byte offset in video RAM
  int write_bank() const { return write_bank_; }
  int read_bank() const { return read_bank_; }
  // The raw video RAM, without bus cost, for whoever shows or checks it.
  std::span<const std::uint8_t> ram() const { return ram_.bytes(); }

  // The displayed 320x200 picture through the DAC, 3 bytes (red, green,
  // blue, 6-bit values scaled to 0..255) a pixel, rows from the top; black
  // while the screen is off. `rgb` holds kPictureBytes * 3 bytes.
  void render(std::span<std::uint8_t> rgb) const;

  std::uint8_t in8(std::uint16_t port) override;
  void out8(std::uint16_t port, std::uint8_t value) override;

  std::span<const std::uint8_t> read_span(std::uint32_t offset, std::size_t size) override;
  std::span<std::uint8_t> write_span(std::uint32_t offset, std::size_t size) override;

 private:
  std::uint8_t input_status(Ticks now) const;
  Ticks next_retrace_edge(Ticks now) const;
  std::uint8_t poll_input_status();
  void retrace_began();
  void write_sequencer(std::uint8_t value);
  void set_banks(int write_bank, int read_bank);
  void charge(std::size_t bytes);
  std::size_t window_base(int bank) const;

  Memory& memory_;
  Clock& clock_;
  SvgaCard card_;
  std::int64_t bus_bytes_per_second_;
  Wiring wiring_;
  PortClaim sequencer_claim_;
  PortClaim dac_claim_;
  PortClaim tseng_claim_;
  PortClaim crtc_claim_;
  PortClaim status_claim_;

  ZeroedPages ram_;
  Dac dac_;
  std::array<std::uint8_t, 256> sequencer_{};
  std::array<std::uint8_t, 256> crtc_{};
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t crtc_index_ = 0;
  std::uint8_t tseng_bank_ = 0;
  int write_bank_ = 0;  // 0..15
  int read_bank_ = 0;   // 0..15
  std::uint8_t mode_ = kTextMode;
  std::uint8_t last_status_ = 0;
  Ticks last_status_read_ = -kTicksPerSecond;
  std::int64_t bus_bytes_ = 0;  // bytes moved through the window so far
  std::uint64_t changes_ = 0;
  std::int64_t next_retrace_ = 0;  // the first retrace not yet noticed
  Ticks next_retrace_at_ = 0;      // and its time
};

}  // namespace trelk
