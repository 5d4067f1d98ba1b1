/*
 * Keeps the card playing from a ring that the player fills. SoundStart fixes the rate, which sets
 * the ring's size, then places the ring, hooks the IRQ and mixes two blocks before the DMA starts.
 * From then on SoundIrqHandler keeps the cycle going, one block per interrupt. SampleRate doubles
 * as the running flag that SoundStop tests, so stopping twice is harmless.
 */
#include "sound/sound_output.h"

#include <cstdio>
#include <span>
#include <string>

#include "platform/dsp_command.h"
#include "platform/pic.h"
#include "sound/sound_device.h"

namespace trelk {

namespace {
constexpr std::uint8_t kHighRate = 2;
constexpr std::int32_t kHighRateConstant = 16;
constexpr std::int32_t kLowRateConstant = 8;
constexpr std::int32_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::uint32_t kPageBytes = 0x10000;
}  // namespace

SoundOutput::SoundOutput(Machine& machine, const SettingsRecord& settings, SbDsp& dsp, ModulePlayer& player,
                         SoundState& sound)
    : machine_(machine),
      settings_(settings),
      dsp_(dsp),
      player_(player),
      sound_(sound),
      handler_(machine.cpu().register_routine([this](Registers&) { SoundIrqHandler(); })) {}

void SoundOutput::SoundInit() {
  SampleRate = 0;
  // The earlier exit step is kept and called after SoundExit's own work, so the chain of exit
  // steps stays whole.
  saved_exit_ = machine_.run_time().exit_step();
  machine_.run_time().set_exit_step([this] { SoundExit(); });
}

void SoundOutput::SoundExit() {
  SoundStop();
  if (saved_exit_) saved_exit_();
}

void SoundOutput::report(const std::string& line) {
  const std::string text = line + "\r\n";
  machine_.dos().write(Dos::kStandardError, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A card that is not there leaves everything untouched, and the program runs
// on silent.
bool SoundOutput::card_ready() {
  char port[8];
  std::snprintf(port, sizeof port, "%Xh", static_cast<unsigned>(dsp_.base_port()));
  // Checked before the card is touched; set_irq_masked and irq_vector count on a line from 0 to 7.
  if (dsp_.irq() > kMaxIrq) {
    report("No music: the sound card's IRQ " + std::to_string(dsp_.irq()) + " in TRELK.CFG is not one of 0 to 7.");
    return false;
  }
  if (dsp_.SbResetDsp() == 0) {
    report(std::string("No music: no sound card answered at port ") + port + ", the port TRELK.CFG names.");
    return false;
  }
  return true;
}

void SoundOutput::SoundStart() {
  if (!UsesSoundCard(settings_.SoundDevice)) return;
  const std::int32_t k = settings_.SoundDevice == kHighRate ? kHighRateConstant : kLowRateConstant;
  if (!card_ready()) return;
  dsp_.SbWriteDsp(dsp_command::kSpeakerOn);
  sound_.MasterVolume = kFullVolume;
  // Rounds to a rate with a whole number of microseconds per sample: 16384 gives 61 and so 16393
  // Hz, 8192 gives 122 and so 8196 Hz.
  const auto rate = static_cast<std::uint16_t>(kMicrosecondsPerSecond / (kMicrosecondsPerSecond / (k * 1024)));
  player_.SetOutputRate(rate);
  // RingLength is valid only after SetOutputRate.
  const FarPtr ring = place_ring(player_.RingLength);
  player_.TakeRing(ring);
  const std::uint32_t linear = ring.linear();
  dma_page_ = static_cast<std::uint8_t>((linear >> 16) & 0x0F);
  dma_address_ = static_cast<std::uint16_t>(linear);
  dsp_.SbSetRate(rate);
  // The old vector is read before it is replaced, and the line is unmasked only once the handler
  // is in place.
  saved_vector_ = machine_.dos().get_vector(irq_vector());
  machine_.dos().set_vector(irq_vector(), handler_.address());
  set_irq_masked(false);
  // Blocks 0 and 1 are ready before playing starts; the first interrupt then starts block 1 and
  // mixes block 2.
  player_.MixPass();
  player_.MixPass();
  // Set only now that the vector is kept: a heap overflow while the ring is
  // placed ends the program, and its stop must not put back a vector never kept.
  SampleRate = rate;
  dsp_.SbStartDma(dma_page_, dma_address_, player_.RingLength, player_.BlockLength);
}

// The DMA controller cannot cross a 64 KiB page: a probe shows whether the
// ring fits below the next boundary, or must go behind the probe.
FarPtr SoundOutput::place_ring(std::uint16_t ring_length) {
  RunTime& rt = machine_.run_time();
  const std::uint32_t size = std::uint32_t{ring_length} + kRingSlack;
  const FarPtr probe = rt.get_mem(kProbeBytes);
  // A probe at offset FF00h of its page leaves 256 bytes of room. If that is too little, the probe
  // is held while the ring is allocated, which pushes the ring past the boundary.
  const std::uint32_t room = kPageBytes - probe.linear() % kPageBytes;
  if (room >= size) {
    rt.free_mem(probe, kProbeBytes);
    return rt.get_mem(size);
  }
  const FarPtr ring = rt.get_mem(size);
  rt.free_mem(probe, kProbeBytes);
  return ring;
}

void SoundOutput::set_irq_masked(bool masked) {
  const auto bit = static_cast<std::uint8_t>(1u << dsp_.irq());
  const std::uint8_t mask = machine_.in8(Pic::kMaskPort);
  machine_.out8(Pic::kMaskPort, static_cast<std::uint8_t>(masked ? mask | bit : mask & ~bit));
}

void SoundOutput::SoundIrqHandler() {
  // Reading the status port acknowledges the card's interrupt.
  machine_.in8(dsp_.read_status_port());
  machine_.sti();
  machine_.out8(Pic::kCommandPort, Pic::kNonSpecificEoi);
  // The next block starts before the slower mixing, which keeps the gap in the sound short.
  dsp_.StartBlock(player_.BlockLength);
  player_.MixPass();
}

void SoundOutput::SoundStop() {
  // SoundDevice must still name the card here, or the output is left running.
  if (!UsesSoundCard(settings_.SoundDevice) || SampleRate == 0) return;
  dsp_.SbWriteDsp(dsp_command::kHalt);
  machine_.out8(Dma::kSingleMaskPort, SbDsp::kMaskChannel1);
  // Masked before the vector goes back, so that no card interrupt reaches the old handler.
  set_irq_masked(true);
  machine_.dos().set_vector(irq_vector(), saved_vector_);
  player_.MuteAll();
  player_.HaltPlayer();
  SampleRate = 0;
}

}  // namespace trelk
