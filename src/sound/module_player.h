#pragma once
// The module player and mixer: four channels that play the samples of a
// loaded module (or a sound effect's block), advanced by one tick per mixing
// pass and mixed in software into the output ring. The sound card's handler
// runs one MixPass per block, so a tick is one block, about 1/50 s.
//
// The player and the output unit are one unit: the output unit chooses the
// rate and places the ring, which SetOutputRate and TakeRing take over; the
// fades move SoundState::MasterVolume, which the mixer reads.
//
// Effects played: 1, 2 (portamento), 3 (tone portamento), 5 (tone portamento
// and volume slide), A (volume slide), B (position jump), C (volume), D
// (pattern break, always to row 0), F (speed: ticks per row, any value). The
// others are read and ignored. The song loops for ever.
#include <array>
#include <cstdint>

#include "base/settings_record.h"
#include "base/sound_state.h"
#include "platform/machine.h"
#include "sound/channel_mixer.h"
#include "sound/module_header.h"
#include "sound/module_loader.h"

namespace trelk {

struct ChannelState {
  std::uint16_t SampleSegment = 0;
  std::uint16_t Position = 0;  // offset of the current byte in the sample's block
  std::uint8_t Fraction = 0;   // 1/256ths of a sample
  std::uint16_t Step = 0;      // 8.8 advance per output byte
  std::uint16_t End = 0;       // 0: silent
  std::uint16_t LoopStart = 0;
  std::uint16_t LoopLength = 0;  // 0: one shot
  std::uint8_t Volume = 0;       // 0..64
  std::int8_t VolumeSlide = 0;   // per tick between rows
  std::uint16_t Period = 0;
  std::int16_t SlideSpeed = 0;  // per tick; the step toward the target for effect 3
  std::uint8_t SlideActive = 0;
  std::uint8_t TonePortamentoActive = 0;
  std::uint16_t TonePortamentoTarget = 0;
  std::uint8_t Muted = 0;
};

class ModulePlayer {
 public:
  static constexpr std::uint16_t kRestStep = 0x2000;
  static constexpr std::uint8_t kStartSpeed = 6;
  static constexpr std::uint8_t kHaltedSpeed = 255;
  static constexpr std::uint16_t kRingBlocks = 3;
  static constexpr double kBlocksPerSecond = 50.0;

  ModulePlayer(Machine& machine, const SettingsRecord& settings, SoundState& sound, ModuleLoader& loader);

  // StepTable and PeriodStepConstant for the output rate: note 0 (period
  // 428) plays a sample recorded at 8192 Hz at its own pitch.
  void BuildStepTable(std::uint16_t rate_hz);
  // What the output's start sets for its rate: the step table, a block of
  // 1/50 s (BlockLength) and a ring of three blocks (RingLength).
  void SetOutputRate(std::uint16_t rate_hz);
  // Takes the RingLength bytes at `ring` as the output ring, silent, with the
  // player halted at speed 255 and the channels at rest.
  void TakeRing(FarPtr ring);
  // Puts every channel at rest (silent, no loop, no slides).
  void ResetChannels();
  void HaltPlayer() { PlayerHalted = 1; }
  void ResumePlayer() { PlayerHalted = 0; }
  // Channels above 3 are ignored.
  void MuteChannel(std::uint16_t channel);
  void UnmuteChannel(std::uint16_t channel);
  void MuteAll();
  void UnmuteAll();

  // Starts the song at `module` (a ModuleHeader's segment) from its first
  // order position; the channels stay muted when MusicOff is set. Does
  // nothing unless the sound card is chosen. The stores come in an order that
  // leaves the player consistent for a pass between any two of them.
  void PlayModule(std::uint16_t module);
  // Starts the whole of a paragraph block of 8-bit signed samples once on a
  // channel. A channel above 3, a note outside -12..23 or segment 0 plays
  // nothing; a volume above 64 plays as 64.
  void PlaySample(std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint16_t sample);
  // Halts the player and frees the module, once, if one was loaded.
  void ReleaseModule();

  // One tick (unless halted), then BlockLength bytes mixed at NextBlock of
  // MixRing; NextBlock moves on, back to the ring's start at its end.
  void MixPass();

  std::array<ChannelState, kChannels> Channels{};
  std::uint16_t Module = 0;     // segment of the ModuleHeader being played
  std::uint16_t RowOffset = 0;  // of the next row in the pattern block
  std::uint8_t OrderPosition = 0;
  std::uint8_t SongSpeed = 0;      // ticks per row; 0 plays as 256
  std::uint8_t TickCountdown = 0;  // ticks left to the next row
  std::uint8_t BreakFlag = 0;
  std::uint8_t PlayerHalted = 1;                  // no song until PlayModule
  std::array<std::uint16_t, kNotes> StepTable{};  // by note + 12
  std::uint32_t PeriodStepConstant = 0;           // the step of period p is this div p

  // The output ring: three blocks of BlockLength (set by SetOutputRate and TakeRing).
  FarPtr MixRing{};
  std::uint16_t RingEnd = 0;  // offset one past the ring
  std::uint16_t NextBlock = 0;
  std::uint16_t BlockLength = 0;
  std::uint16_t RingLength = 0;

 private:
  void RowStep();
  void TickStep();
  void play_cell(ChannelState& channel, std::span<const std::uint8_t> cell);
  void start_sample(ChannelState& channel, std::uint8_t number);
  void play_effect(ChannelState& channel, std::uint8_t effect, std::uint8_t parameter);
  void next_order_position();
  void tone_portamento(ChannelState& channel);
  std::uint16_t step_of_period(std::uint16_t period) const;
  std::uint16_t step_of_note(int note) const;
  void mix_channel(std::size_t c, std::span<std::uint8_t> block);
  std::uint16_t usable_bytes(std::uint16_t segment);

  Machine& machine_;
  const SettingsRecord& settings_;
  SoundState& sound_;
  ModuleLoader& loader_;
};

}  // namespace trelk
