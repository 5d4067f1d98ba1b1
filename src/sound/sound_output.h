#pragma once
// The output unit: plays the player's ring through the sound card. Three
// blocks of BlockLength bytes lie inside one 64 KiB page, which DMA channel 1
// cycles through without end; the DSP plays one block per command and
// interrupts at its end, and the handler starts the next block and mixes the
// one after it. Active only when SoundDevice chooses the card.
#include <cstdint>

#include "base/settings_record.h"
#include "base/sound_state.h"
#include "platform/machine.h"
#include "sound/module_player.h"
#include "sound/sb_dsp.h"

namespace trelk {

class SoundOutput {
 public:
  static constexpr std::uint8_t kMaxIrq = 7;  // the first 8259 only
  static constexpr std::uint32_t kProbeBytes = 32'768;
  static constexpr std::uint16_t kRingSlack = 100;  // reserved behind the ring, never played
  static constexpr std::uint8_t kFullVolume = 255;

  SoundOutput(Machine& machine, const SettingsRecord& settings, SbDsp& dsp, ModulePlayer& player, SoundState& sound);
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Start-up step: nothing runs yet; registers SoundExit.
  void SoundInit();
  // Resets the DSP, places and silences the ring, hooks the card's IRQ and
  // starts block 0. A card that does not answer the reset, or an IRQ line
  // beyond the first 8259, starts nothing and says so on standard error.
  void SoundStart();
  // Halts the DSP and the channel, masks the IRQ, puts its vector back and
  // silences the player; nothing unless the output runs.
  void SoundStop();
  void SoundIrqHandler();

  std::uint16_t SampleRate = 0;  // Hz; 0 while the output is not running

  std::uint8_t dma_page() const { return dma_page_; }
  std::uint16_t dma_address() const { return dma_address_; }

 private:
  void SoundExit();
  bool card_ready();
  void report(const std::string& line);
  FarPtr place_ring(std::uint16_t ring_length);
  void set_irq_masked(bool masked);
  std::uint8_t irq_vector() const { return static_cast<std::uint8_t>(Pic::kVectorBase + dsp_.irq()); }

  Machine& machine_;
  const SettingsRecord& settings_;
  SbDsp& dsp_;
  ModulePlayer& player_;
  SoundState& sound_;
  RoutineHandle handler_;
  FarPtr saved_vector_{};
  ExitStep saved_exit_;
  std::uint8_t dma_page_ = 0;      // bits 16..19 of the ring's address
  std::uint16_t dma_address_ = 0;  // bits 0..15
};

}  // namespace trelk
