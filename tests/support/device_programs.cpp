/*
 * Drives the emulated devices through the machine's ports, plus one BIOS interrupt for the video
 * mode. The sequences depend on their order: index before data, low byte before high byte, and a
 * wait on a status bit where the device needs one. Sound output combines several of them, with the
 * DMA channel set up by start_dma and the transfer requested by start_block, which sends its bytes
 * through write_dsp.
 */
#include "support/device_programs.h"

namespace trelk::testing {

namespace {
constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint16_t kResetPort = 0x06;
constexpr std::uint16_t kReadDataPort = 0x0A;
constexpr std::uint16_t kWritePort = 0x0C;
constexpr int kResetAttempts = 500;
constexpr std::uint16_t kFirstPass = 50'000;
}  // namespace

void set_video_mode(Machine& machine, std::uint8_t mode) {
  Registers regs;
  regs.ax = mode;
  machine.int86(kVideoInterrupt, regs);
}

void tseng_write_page(Machine& machine, std::uint8_t page) { machine.out8(Vga::kTsengBank, page); }

void trident_write_page(Machine& machine, std::uint8_t page) {
  // The 16-bit write puts the low byte in the index port and the high byte in the data port after
  // it: page 5 sends 07h as data.
  machine.out16(Vga::kSequencerIndex, static_cast<std::uint16_t>(Vga::kTridentBankRegister | ((page ^ 0x02) << 8)));
}

void set_display_page(Machine& machine, std::uint8_t page) {
  // Page 3 starts at C000h; page 4 wraps to 0 in 16 bits.
  const auto start = static_cast<std::uint16_t>(page * 0x4000);
  machine.out16(Vga::kCrtcIndex, static_cast<std::uint16_t>(Vga::kStartHigh | (start & 0xFF00)));
  machine.out16(Vga::kCrtcIndex, static_cast<std::uint16_t>(Vga::kStartLow | ((start & 0x00FF) << 8)));
}

void write_palette(Machine& machine, std::span<const std::uint8_t> rgb, std::uint8_t first) {
  // Lets a retrace already under way finish, so that the second loop catches the beginning of a
  // new one.
  while (machine.in8(Vga::kInputStatus) & Vga::kRetraceBit) {
  }
  while (!(machine.in8(Vga::kInputStatus) & Vga::kRetraceBit)) {
  }
  machine.out8(Vga::kDacWriteIndex, first);
  for (const std::uint8_t v : rgb) machine.out8(Vga::kDacData, v);
}

std::vector<std::uint8_t> read_palette(Machine& machine, std::uint8_t first, int entries) {
  machine.out8(Vga::kDacReadIndex, first);
  std::vector<std::uint8_t> rgb;
  // The DAC moves on by itself after each three reads, so the index is set only once.
  for (int i = 0; i < entries * 3; ++i) rgb.push_back(machine.in8(Vga::kDacData));
  return rgb;
}

int reset_dsp(Machine& machine, std::uint16_t base) {
  machine.out8(static_cast<std::uint16_t>(base + kResetPort), 1);
  machine.out8(static_cast<std::uint16_t>(base + kResetPort), 0);
  for (int left = kResetAttempts; left > 0; --left) {
    // An answer on the first read returns 500, on the third 498.
    if (machine.in8(static_cast<std::uint16_t>(base + kReadDataPort)) == SoundCard::kResetAnswer) return left;
  }
  return 0;
}

void write_dsp(Machine& machine, std::uint8_t value, std::uint16_t base) {
  const auto port = static_cast<std::uint16_t>(base + kWritePort);
  while (machine.in8(port) & SoundCard::kBusyBit) {
  }
  machine.out8(port, value);
}

void start_dma(Machine& machine, std::uint32_t linear, std::uint16_t length) {
  // The controller transfers one byte more than its count, so 2048 bytes are programmed as 07FFh;
  // a length of 0 would wrap to 65,536 bytes.
  const auto count = static_cast<std::uint16_t>(length - 1);
  // The channel stays masked while its registers change and is released by the last write.
  // Clearing the flip-flop makes the next address byte count as the low one.
  machine.out8(Dma::kSingleMaskPort, 0x05);
  machine.out8(Dma::kClearFlipFlopPort, 0x05);
  machine.out8(Dma::kModePort, 0b0101'1001);  // single, increment, auto-initialise, read, channel 1
  machine.out8(Dma::kAddressPort, static_cast<std::uint8_t>(linear));
  machine.out8(Dma::kAddressPort, static_cast<std::uint8_t>(linear >> 8));
  // The page register doesn't take a carry from the 16-bit address, so the buffer must lie within
  // one 64 KiB page.
  machine.out8(Dma::kPagePort, static_cast<std::uint8_t>(linear >> 16));
  machine.out8(Dma::kCountPort, static_cast<std::uint8_t>(count));
  machine.out8(Dma::kCountPort, static_cast<std::uint8_t>(count >> 8));
  machine.out8(Dma::kSingleMaskPort, 0x01);
}

void start_block(Machine& machine, std::uint16_t length, std::uint16_t base) {
  const auto count = static_cast<std::uint16_t>(length - 1);
  write_dsp(machine, dsp_command::kSingleCycleOutput, base);
  write_dsp(machine, static_cast<std::uint8_t>(count), base);
  write_dsp(machine, static_cast<std::uint8_t>(count >> 8), base);
}

void unmask_irq(Machine& machine, int irq) {
  // Reads the mask first to keep the other lines as they are; IRQ 5 clears only bit 5.
  machine.out8(Pic::kMaskPort, static_cast<std::uint8_t>(machine.in8(Pic::kMaskPort) & ~(1u << irq)));
}

GamePortReading read_game_port(Machine& machine) {
  GamePortReading reading;
  // An interrupt inside the loop would take time without adding passes and make the counts too
  // low.
  machine.cli();
  machine.out8(GamePort::kPort, 0);
  reading.buttons = machine.in8(GamePort::kPort) & 0xF0;
  for (std::uint16_t pass = kFirstPass;;) {
    const std::uint8_t axes = machine.in8(GamePort::kPort) & 0b11;
    if (axes == 0) break;
    reading.x = static_cast<std::uint16_t>(reading.x + (axes & 1));
    reading.y = static_cast<std::uint16_t>(reading.y + (axes >> 1));
    // The counter runs from 50,000 up to the 16-bit wrap at 65,536, which gives the limit of
    // 15,536 passes when an axis never falls.
    if (++pass == 0) break;
  }
  machine.sti();
  return reading;
}

}  // namespace trelk::testing
