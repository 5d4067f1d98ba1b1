#pragma once
// The port sequences the program uses for the VGA, the sound card with its DMA
// channel and the game port, for small native test programs.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine.h"

namespace trelk::testing {

// A host that keeps what the machine plays.
struct ListeningHost : HostLink {
  void clock_jumped(Ticks) override {}
  bool takes_sound() const override { return true; }
  void play_samples(std::span<const std::int16_t> s) override { samples.insert(samples.end(), s.begin(), s.end()); }
  void card_played(std::span<const std::uint8_t> b) override { card.insert(card.end(), b.begin(), b.end()); }
  std::vector<std::int16_t> samples;
  std::vector<std::uint8_t> card;
};

void set_video_mode(Machine& machine, std::uint8_t mode);      // INT 10h AH=00h
void tseng_write_page(Machine& machine, std::uint8_t page);    // OUT 3CDh <- page
void trident_write_page(Machine& machine, std::uint8_t page);  // sequencer 0Eh <- page XOR 02h
void set_display_page(Machine& machine, std::uint8_t page);    // CRTC 0Ch/0Dh <- page * 4000h
// Waits for the start of a retrace, then writes `rgb` (3 bytes an entry) from register `first`.
void write_palette(Machine& machine, std::span<const std::uint8_t> rgb, std::uint8_t first = 0);
std::vector<std::uint8_t> read_palette(Machine& machine, std::uint8_t first, int entries);

inline constexpr std::uint16_t kCardBase = 0x220;
// Resets the DSP: the read attempts of 500 left when AAh came, 0 if it never did.
int reset_dsp(Machine& machine, std::uint16_t base = kCardBase);
void write_dsp(Machine& machine, std::uint8_t value, std::uint16_t base = kCardBase);
// DMA channel 1, auto-initialise, memory to device, over `length` bytes at `linear`.
void start_dma(Machine& machine, std::uint32_t linear, std::uint16_t length);
// DSP 14h: one block of `length` samples.
void start_block(Machine& machine, std::uint16_t length, std::uint16_t base = kCardBase);
// Clears the IRQ's bit in the 8259's mask.
void unmask_irq(Machine& machine, int irq);

struct GamePortReading {
  std::uint16_t x = 0;  // passes while stick A's X one-shot was high
  std::uint16_t y = 0;
  std::uint8_t buttons = 0;  // the first read, bits 4-7 (0 while held)
};
// The program's measurement: a write, one read for the buttons, then reads
// until bits 0 and 1 both fall or 15,536 passes have gone by.
GamePortReading read_game_port(Machine& machine);

}  // namespace trelk::testing
