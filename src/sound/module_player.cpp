/*
 * Plays a four-channel module and mixes it, one block per MixPass, into a ring in the machine's
 * memory. A countdown makes a pass either a row, where RowStep reads cells into the channel
 * states, or a tick, where TickStep moves periods and volumes; mix_channel then hands each state
 * to the mixer and stores back how far it got. SetOutputRate comes before TakeRing, which uses the
 * ring length, and before notes are played, which use the step table. PlaySample writes to the
 * same channel states, so its sound and the song's replace each other on a channel.
 */
#include "sound/module_player.h"

#include <algorithm>
#include <cmath>

#include "sound/sound_device.h"
#include "support/paragraph_memory.h"

namespace trelk {

namespace {

constexpr std::uint8_t kSilence = 0x80;
constexpr std::uint16_t kPatternStart = 0xFC00;  // RowOffset's pattern part
constexpr double kSourceRate = 8192.0;           // of a sample played at note 0
constexpr double kNoteZeroPeriod = 428.0;
constexpr std::uint32_t kSegmentBytes = 0x10000;

// The frequency of each note of one octave against note 0.
constexpr std::array<double, 12> kNoteRatioTable = {1.000, 1.059, 1.122, 1.189, 1.260, 1.335,
                                                    1.414, 1.498, 1.587, 1.682, 1.782, 1.888};

// The note is shifted to 0..35 before dividing, because C++ division rounds toward zero and would
// put note -5 in octave 0. Here -5 becomes 7, so octave -1 and ratio 1.498 / 2 = 0.749.
double note_ratio(int note) {
  const int octave = (note - kLowestNote) / 12 - 1;  // -1, 0 or 1
  return kNoteRatioTable[static_cast<std::size_t>(note - kLowestNote) % 12] * std::ldexp(1.0, octave);
}

enum Effect : std::uint8_t {
  kPortamentoUp = 0x1,
  kPortamentoDown = 0x2,
  kTonePortamento = 0x3,
  kTonePortamentoVolumeSlide = 0x5,
  kVolumeSlide = 0xA,
  kPositionJump = 0xB,
  kSetVolume = 0xC,
  kPatternBreak = 0xD,
  kSetSpeed = 0xF,
};

// xy: up by x when x is not 0, otherwise down by y.
std::int8_t volume_slide(std::uint8_t parameter) {
  // The result is -15..15: 0x35 gives 3 with its low digit ignored, 0x04 gives -4, and 0 means no
  // slide.
  const int up = parameter >> 4;
  return static_cast<std::int8_t>(up != 0 ? up : -(parameter & 0x0F));
}

}  // namespace

ModulePlayer::ModulePlayer(Machine& machine, const SettingsRecord& settings, SoundState& sound, ModuleLoader& loader)
    : machine_(machine), settings_(settings), sound_(sound), loader_(loader) {}

void ModulePlayer::BuildStepTable(std::uint16_t rate_hz) {
  // Steps are 8.8 fixed point, hence the 256. At 16384 Hz k is 128, so note 0 moves half a sample
  // per output byte and note 12 a whole one. PeriodStepConstant is then 54784, and 54784 / 428 =
  // 128 agrees with the table. The rate must not be 0.
  const double k = kSourceRate * 256.0 / rate_hz;
  for (int note = kLowestNote; note <= kHighestNote; ++note) {
    StepTable[static_cast<std::size_t>(note - kLowestNote)] =
        static_cast<std::uint16_t>(std::lround(note_ratio(note) * k));
  }
  PeriodStepConstant = static_cast<std::uint32_t>(std::lround(kNoteZeroPeriod * k));
}

void ModulePlayer::SetOutputRate(std::uint16_t rate_hz) {
  BuildStepTable(rate_hz);
  BlockLength = static_cast<std::uint16_t>(std::lround(rate_hz / kBlocksPerSecond));
  // A whole number of blocks, so that NextBlock lands exactly on the ring's end. RingEnd is worked
  // out in TakeRing, so a new rate needs the ring taken again.
  RingLength = static_cast<std::uint16_t>(kRingBlocks * BlockLength);
}

void ModulePlayer::TakeRing(FarPtr ring) {
  // Blocks that are played before they are first mixed are heard as silence.
  std::ranges::fill(machine_.memory().write_span(ring, RingLength), kSilence);
  MixRing = ring;
  NextBlock = ring.offset;
  RingEnd = static_cast<std::uint16_t>(ring.offset + RingLength);
  SongSpeed = kHaltedSpeed;
  ResetChannels();
  HaltPlayer();
}

void ModulePlayer::ResetChannels() {
  for (ChannelState& channel : Channels) {
    channel.Step = kRestStep;
    channel.SlideSpeed = 0;
    // With both the end and the loop length 0 the mixer finds nothing to play; a loop length left
    // over would make it start again at the loop.
    channel.End = 0;
    channel.LoopStart = 0;
    channel.LoopLength = 0;
    channel.TonePortamentoTarget = 0;
    channel.TonePortamentoActive = 0;
    channel.SlideActive = 0;
  }
}

void ModulePlayer::MuteChannel(std::uint16_t channel) {
  // Just the flag changes here. The channel drops its place in the sample when a MixPass sees the
  // flag, so a mute taken back before then has no effect.
  if (channel < kChannels) Channels[channel].Muted = 1;
}

void ModulePlayer::UnmuteChannel(std::uint16_t channel) {
  if (channel < kChannels) Channels[channel].Muted = 0;
}

void ModulePlayer::MuteAll() {
  for (std::uint16_t c = 0; c < kChannels; ++c) MuteChannel(c);
}

void ModulePlayer::UnmuteAll() {
  for (std::uint16_t c = 0; c < kChannels; ++c) UnmuteChannel(c);
}

void ModulePlayer::PlayModule(std::uint16_t module) {
  if (!UsesSoundCard(settings_.SoundDevice)) return;
  MuteAll();
  Module = module;
  SongSpeed = kStartSpeed;
  // The next MixPass counts this down to 0 and so plays the first row at once.
  TickCountdown = 1;
  OrderPosition = 0;
  RowOffset =
      static_cast<std::uint16_t>(machine_.memory().read8(FarPtr{module, ModuleHeader::kOrderTable}) * kPatternBytes);
  ResumePlayer();
  // With the music off the channels stay muted, but the rows still advance.
  if (settings_.MusicOff == 0) UnmuteAll();
}

void ModulePlayer::PlaySample(std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint16_t sample) {
  // `sample` is the segment of a paragraph block, not a sample number. The note test keeps the
  // table lookups below in range.
  if (channel >= kChannels || !IsNote(note) || sample == 0) return;
  ChannelState& c = Channels[channel];
  c.Fraction = 0;
  c.SampleSegment = sample;
  c.Position = 0;
  // The whole block plays once, its length taken from the block's own header since no module
  // describes it.
  c.End = usable_bytes(sample);
  c.LoopStart = 0;
  c.LoopLength = 0;
  c.VolumeSlide = 0;
  c.Volume = std::min(volume, ModuleLoader::kMaxVolume);
  c.Step = step_of_note(note);
  c.Period = NotePeriod(note);
}

void ModulePlayer::ReleaseModule() {
  if (loader_.ModuleLoaded == 0 || Module == 0) return;
  // Halted first, so that no row is read from the header once it is freed. ModuleLoaded stays 1
  // afterwards; clearing Module is what makes a second call do nothing.
  HaltPlayer();
  loader_.FreeModule(Module);
  Module = 0;
}

void ModulePlayer::MixPass() {
  if (PlayerHalted == 0) {
    // The song moves before the mixing, so a note is heard in the block of its own row. At speed 6
    // a row pass is followed by five tick passes. The mixing below goes on while the song is
    // halted, which lets PlaySample be heard without one.
    if (--TickCountdown == 0) {
      RowStep();
      TickCountdown = SongSpeed;
    } else {
      TickStep();
    }
  }
  if (BlockLength == 0) return;
  const std::span<std::uint8_t> block = machine_.memory().write_span(FarPtr{MixRing.segment, NextBlock}, BlockLength);
  // Channel 0 has to go first, as it overwrites what the block held from the last time round and
  // the others add to it.
  for (std::size_t c = 0; c < kChannels; ++c) mix_channel(c, block);
  NextBlock = static_cast<std::uint16_t>(NextBlock + BlockLength);
  if (NextBlock >= RingEnd) NextBlock = MixRing.offset;
}

void ModulePlayer::mix_channel(std::size_t c, std::span<std::uint8_t> block) {
  ChannelState& channel = Channels[c];
  if (channel.Muted != 0) {
    // Even when muted, channel 0 must lay down silence for the others to add to.
    if (c == 0) std::ranges::fill(block, kSilence);
    channel.Position = 0;
    channel.End = 0;
    return;
  }
  // Volume 64 with a MasterVolume of 255 gives factor 63. A channel then adds between -32 and 31,
  // so four of them around 0x80 stay within 0..252 and the byte sums do not wrap.
  MixVoice voice{channel.Position,
                 channel.Fraction,
                 channel.Step,
                 channel.End,
                 channel.LoopStart,
                 channel.LoopLength,
                 static_cast<std::uint8_t>(channel.Volume * sound_.MasterVolume / 256)};
  // A sample that would run past the top of memory plays as silence.
  const FarPtr start{channel.SampleSegment, 0};
  // A loop start of 60000 with length 10000 would reach 70000; the cap keeps the span to one
  // segment. If the span does not fit memory, the empty one makes the mixer set the end to 0,
  // which is stored back below.
  const std::uint32_t reach = std::min(voice.reach(), kSegmentBytes);
  Memory& memory = machine_.memory();
  const std::span<const std::uint8_t> sample =
      memory.span_fits(start, reach) ? memory.read_span(start, reach) : std::span<const std::uint8_t>{};
  if (c == 0) {
    MixFirst(sample, voice, block);
  } else {
    MixAdd(sample, voice, block);
  }
  channel.Position = voice.position;
  channel.Fraction = voice.fraction;
  channel.End = voice.end;
}

void ModulePlayer::RowStep() {
  // A volume slide lasts for one row, so it is cleared before the new cells are read.
  for (ChannelState& channel : Channels) channel.VolumeSlide = 0;
  BreakFlag = 0;
  Memory& memory = machine_.memory();
  const std::uint16_t patterns = memory.read16(FarPtr{Module, ModuleHeader::kPatternBlock});
  // A pattern number that the block does not hold plays as empty rows.
  std::array<std::uint8_t, kRowBytes> row{};
  // A zero byte would be note 0, so the default row needs kNoNote written into it.
  for (std::size_t at = 0; at < row.size(); at += PatternCell::kBytes) row[at] = PatternCell::kNoNote;
  // Summed in 32 bits, because the last row of a 64 KiB range, 65520 + 16, would wrap to 0 and
  // pass the test.
  if (std::uint32_t{RowOffset} + kRowBytes <= usable_bytes(patterns)) memory.copy_out(FarPtr{patterns, RowOffset}, row);
  for (std::size_t c = 0; c < kChannels; ++c) {
    play_cell(Channels[c], std::span<const std::uint8_t>(row).subspan(c * PatternCell::kBytes, PatternCell::kBytes));
    RowOffset = static_cast<std::uint16_t>(RowOffset + PatternCell::kBytes);
  }
  // Taking the offset back to its pattern's start makes the next test succeed: 0x0450 becomes
  // 0x0400. After a pattern's last row the offset is a multiple of 1024 anyway, so a break there
  // still advances the order once.
  if (BreakFlag != 0) RowOffset &= kPatternStart;
  if (RowOffset % kPatternBytes == 0) next_order_position();
}

void ModulePlayer::play_cell(ChannelState& channel, std::span<const std::uint8_t> cell) {
  // The flags last one row, but SlideSpeed is kept for the tone portamentos that bring no speed of
  // their own.
  channel.SlideActive = 0;
  channel.TonePortamentoActive = 0;
  const auto effect = static_cast<std::uint8_t>(cell[PatternCell::kEffect] & 0x0F);
  const auto note = static_cast<std::int8_t>(cell[PatternCell::kNote]);
  if (IsNote(note)) {
    // The sounding pitch is left alone and the note becomes the target that the ticks move toward.
    if (effect == kTonePortamento) {
      channel.TonePortamentoTarget = NotePeriod(note);
    } else {
      channel.Step = step_of_note(note);
      channel.Period = NotePeriod(note);
    }
  }
  // The order matters: the sample brings its own volume and the effect may then replace it, so a
  // sample of volume 64 with a set-volume of 32 plays at 32. A note with no sample number changes
  // the pitch of what is already playing.
  start_sample(channel, cell[PatternCell::kSample]);
  play_effect(channel, effect, cell[PatternCell::kParameter]);
}

// Sample numbers above 31 count as none.
void ModulePlayer::start_sample(ChannelState& channel, std::uint8_t number) {
  if (number == 0 || number > ModuleHeader::kSamples) return;
  const int i = number - 1;
  Memory& memory = machine_.memory();
  const FarPtr module{Module, 0};
  // Numbers count from 1 and table entries from 0. An empty sample has length and loop length 0,
  // so naming it silences the channel.
  channel.SampleSegment = memory.read16(module.plus(ModuleHeader::word_field(ModuleHeader::kSampleData, i)));
  channel.Position = 0;
  channel.End = memory.read16(module.plus(ModuleHeader::word_field(ModuleHeader::kSampleLength, i)));
  channel.LoopStart = memory.read16(module.plus(ModuleHeader::word_field(ModuleHeader::kLoopStart, i)));
  channel.LoopLength = memory.read16(module.plus(ModuleHeader::word_field(ModuleHeader::kLoopLength, i)));
  channel.Volume = memory.read8(module.plus(static_cast<std::uint16_t>(ModuleHeader::kVolume + i)));
}

void ModulePlayer::play_effect(ChannelState& channel, std::uint8_t effect, std::uint8_t parameter) {
  switch (effect) {
    case kPortamentoUp:
      // Negative because a smaller period is a higher pitch.
      channel.SlideSpeed = static_cast<std::int16_t>(-parameter);
      channel.SlideActive = 1;
      break;
    case kPortamentoDown:
      channel.SlideSpeed = parameter;
      channel.SlideActive = 1;
      break;
    case kTonePortamento:
      channel.TonePortamentoActive = 1;
      if (parameter != 0) channel.SlideSpeed = parameter;
      break;
    case kTonePortamentoVolumeSlide:
      channel.TonePortamentoActive = 1;
      channel.VolumeSlide = volume_slide(parameter);
      break;
    case kVolumeSlide:
      channel.VolumeSlide = volume_slide(parameter);
      break;
    case kPositionJump:
      BreakFlag = 1;
      // One less, as next_order_position adds it back: 5 is stored as 4 and becomes 5. For 0 the
      // stored 255 also leads to position 0.
      OrderPosition = static_cast<std::uint8_t>(parameter - 1);
      break;
    case kSetVolume:
      channel.Volume = std::min(parameter, ModuleLoader::kMaxVolume);
      break;
    case kPatternBreak:
      BreakFlag = 1;
      break;
    case kSetSpeed:
      // Counts for this row already, since MixPass reloads the countdown after RowStep.
      SongSpeed = parameter;
      break;
    default:
      break;
  }
}

void ModulePlayer::next_order_position() {
  Memory& memory = machine_.memory();
  const FarPtr module{Module, 0};
  ++OrderPosition;
  // Past the end the song starts over, and so does a jump beyond its length.
  if (OrderPosition >= memory.read8(module.plus(ModuleHeader::kSongLength))) OrderPosition = 0;
  const std::uint8_t pattern =
      memory.read8(module.plus(static_cast<std::uint16_t>(ModuleHeader::kOrderTable + OrderPosition)));
  RowOffset = static_cast<std::uint16_t>(pattern * kPatternBytes);
}

void ModulePlayer::TickStep() {
  for (ChannelState& channel : Channels) {
    if (channel.TonePortamentoActive != 0) {
      tone_portamento(channel);
      channel.Step = step_of_period(channel.Period);
    } else if (channel.SlideActive != 0) {
      // Applied once a tick, so at speed 6 a slide of 2 moves the period by 10 in a row.
      channel.Period = static_cast<std::uint16_t>(channel.Period + channel.SlideSpeed);
      channel.Step = step_of_period(channel.Period);
    }
    if (channel.VolumeSlide != 0) {
      // A sum below 0 wraps to 241 or more and one above the maximum is at most 79, so one test
      // catches both and the slide's sign tells them apart: 2 - 5 gives 253 and ends at 0, 62 + 5
      // gives 67 and ends at 64.
      const auto v = static_cast<std::uint8_t>(channel.Volume + channel.VolumeSlide);
      if (v > ModuleLoader::kMaxVolume) {
        channel.Volume = channel.VolumeSlide < 0 ? 0 : ModuleLoader::kMaxVolume;
      } else {
        channel.Volume = v;
      }
    }
  }
}

// Moves toward the target by the slide speed and stops on it; the tests
// against the target are signed, as the period and speed may be.
void ModulePlayer::tone_portamento(ChannelState& channel) {
  const auto target = static_cast<std::int16_t>(channel.TonePortamentoTarget);
  if (channel.Period >= channel.TonePortamentoTarget) {
    channel.Period = static_cast<std::uint16_t>(channel.Period - channel.SlideSpeed);
    // From 428 to 404 at speed 10 the period goes 418, 408, then 398, which is past the target and
    // is set to 404.
    if (static_cast<std::int16_t>(channel.Period) < target) channel.Period = channel.TonePortamentoTarget;
  } else {
    channel.Period = static_cast<std::uint16_t>(channel.Period + channel.SlideSpeed);
    if (static_cast<std::int16_t>(channel.Period) > target) channel.Period = channel.TonePortamentoTarget;
  }
}

// A period of 0 counts as 1, and a step that would not fit 16 bits is the
// largest there is.
std::uint16_t ModulePlayer::step_of_period(std::uint16_t period) const {
  // The inverse of the period, cut to a whole number: at 16384 Hz, 54784 / 214 = 256.
  const std::uint32_t step = PeriodStepConstant / std::max<std::uint16_t>(period, 1);
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(step, 0xFFFF));
}

std::uint16_t ModulePlayer::step_of_note(int note) const {
  // The note must be within -12..23; both callers test it with IsNote first.
  return StepTable[static_cast<std::size_t>(note - kLowestNote)];
}

// The usable bytes of a paragraph block, from the size its header recorded.
std::uint16_t ModulePlayer::usable_bytes(std::uint16_t segment) {
  if (segment == 0) return 0;
  // The block's header is the paragraph just before it, and the recorded size includes those 16
  // bytes: 64528 means 64512 usable, or 63 patterns. A smaller size than 16 gives 0 instead of
  // wrapping.
  const std::uint16_t size =
      machine_.memory().read16(FarPtr{static_cast<std::uint16_t>(segment - 1), ParagraphMemory::kHeaderSize});
  return size >= 16 ? static_cast<std::uint16_t>(size - 16) : 0;
}

}  // namespace trelk
