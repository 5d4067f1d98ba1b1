#include "sound/module_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/sound_rig.h"

namespace trelk {
namespace {

using testing::cell;
using testing::module_of;
using testing::nibbles;
using testing::Row;
using testing::SoundRig;
using Bytes = std::vector<std::uint8_t>;

modfile::Sample one_shot(std::vector<std::int8_t> data, std::uint8_t volume = 64) {
  modfile::Sample s;
  s.data = std::move(data);
  s.volume = volume;
  return s;
}

// 112, 16, -16, -128, 0, 112, 16, -16: with factor 63 the bytes 9B 83 7C 60 80 9B 83 7C.
std::vector<std::int8_t> tune() { return nibbles({7, 1, -1, -8, 0, 7, 1, -1}); }
const Bytes kTuneAtFullVolume = {0x9B, 0x83, 0x7C, 0x60, 0x80, 0x9B, 0x83, 0x7C};

Bytes silence(std::size_t n) { return Bytes(n, 0x80); }
Bytes joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BuildStepTable, StepsAndPeriodConstantForBothRates) {
  struct Case {
    std::uint16_t rate;
    std::uint32_t constant;
    std::array<std::uint16_t, 4> steps;  // notes -12, 0, 12, 23
  };
  for (const Case& c : {Case{16393, 54754, {64, 128, 256, 483}}, Case{8196, 109515, {128, 256, 512, 966}}}) {
    SoundRig rig;
    rig.player.BuildStepTable(c.rate);
    EXPECT_EQ(rig.player.PeriodStepConstant, c.constant) << c.rate;
    EXPECT_EQ((std::array<std::uint16_t, 4>{rig.player.StepTable[0], rig.player.StepTable[12], rig.player.StepTable[24],
                                            rig.player.StepTable[35]}),
              c.steps)
        << c.rate;
  }
}

// The periods of notes -12 to 23, as a tracker's three octaves have them.
constexpr std::array<std::uint16_t, 36> kNotePeriods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                                        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                                        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// The step of a note, worked out from its rule: the note's frequency against
// note 0 is 2^(n/12) to three decimals within notes 0 to 11, halved below and
// doubled above; note 0 plays 8192 source samples a second; the step is 8.8.
std::uint16_t note_step(int note, std::uint16_t rate) {
  const int octave = note < 0 ? -1 : note < 12 ? 0 : 1;
  const double in_octave = std::round(std::pow(2.0, (note - 12 * octave) / 12.0) * 1000.0) / 1000.0;
  return static_cast<std::uint16_t>(std::lround(in_octave * std::ldexp(1.0, octave) * 8192.0 * 256.0 / rate));
}

// Every note at both rates, started by PlaySample and by a row of a pattern.
TEST(ModulePlayer, EveryNoteHasItsPeriodAndItsStep) {
  for (const std::uint16_t rate : {std::uint16_t{16393}, std::uint16_t{8196}}) {
    SoundRig rig;
    rig.start(rate, 8);
    const std::uint16_t block = rig.paragraphs.AllocParagraphs(1);
    for (int note = -12; note <= 23; ++note) {
      rig.player.PlaySample(0, 64, static_cast<std::int8_t>(note), block);
      EXPECT_EQ(rig.player.Channels[0].Period, kNotePeriods[static_cast<std::size_t>(note + 12)]) << note;
      EXPECT_EQ(rig.player.Channels[0].Step, note_step(note, rate)) << note << " at " << rate;
    }
  }
  for (int note = -12; note <= 23; ++note) {
    const std::uint16_t period = kNotePeriods[static_cast<std::size_t>(note + 12)];
    SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(16))}, {{cell(1, period)}}));
    rig.play(8196, 8);
    rig.pass();
    EXPECT_EQ(rig.player.Channels[0].Period, period) << "row with note " << note;
    EXPECT_EQ(rig.player.Channels[0].Step, note_step(note, 8196)) << "row with note " << note;
  }
}

// Whole blocks of 16 bytes at 16393 Hz: note 12 (step 1.0) and note 0 (step
// 0.5) of an 8-byte one-shot on channel 0, then on channels 0 and 1 at once.
TEST(MixPass, BlocksOfAOneShotAtTwoPitchesAndTwoVolumes) {
  struct Case {
    const char* what;
    Row row;
    std::uint8_t master_volume;
    Bytes blocks;  // the first two passes
  };
  const Case cases[] = {
      {"note 12", {cell(1, 214)}, 255, joined(joined(kTuneAtFullVolume, silence(8)), silence(16))},
      {"note 0",
       {cell(1, 428)},
       255,
       joined({0x9B, 0x9B, 0x83, 0x83, 0x7C, 0x7C, 0x60, 0x60, 0x80, 0x80, 0x9B, 0x9B, 0x83, 0x83, 0x7C, 0x7C},
              silence(16))},
      {"master volume 128", {cell(1, 214)}, 128, joined({0x8E, 0x82, 0x7E, 0x70, 0x80, 0x8E, 0x82, 0x7E}, silence(24))},
      {"two channels",
       {cell(1, 214), cell(1, 214)},
       255,
       joined({0xB6, 0x86, 0x78, 0x40, 0x80, 0xB6, 0x86, 0x78}, silence(24))},
  };
  for (const Case& c : cases) {
    SoundRig rig(module_of({one_shot(tune())}, {c.row}));
    rig.play();
    rig.sound.MasterVolume = c.master_volume;
    EXPECT_EQ(rig.passes(2), c.blocks) << c.what;
  }
}

TEST(MixPass, RingBlocksInTurnWithSilenceWhileHalted) {
  SoundRig rig(module_of({one_shot(tune())}, {{cell(1, 214)}}));
  rig.load();
  rig.start();
  const std::uint16_t start = rig.player.MixRing.offset;
  EXPECT_EQ(rig.passes(2), silence(32));
  EXPECT_EQ(rig.player.NextBlock, start + 32);
  rig.pass();
  EXPECT_EQ(rig.player.NextBlock, start);
  rig.player.PlayModule(rig.header);
  EXPECT_EQ(rig.pass(), joined(kTuneAtFullVolume, silence(8)));
}

TEST(PlayModule, MusicOffRunsTheSongInSilence) {
  for (const std::uint8_t music_off : {1, 2, 0xFF}) {
    SettingsRecord settings = testing::card_settings();
    settings.MusicOff = music_off;
    modfile::Module module = module_of({one_shot(tune())}, {{cell(1, 214, 0xD, 0)}});
    module.song_length = 2;
    SoundRig rig(module, settings);
    rig.play();
    EXPECT_EQ(rig.pass(), silence(16)) << int(music_off);
    EXPECT_EQ(rig.player.OrderPosition, 1) << int(music_off);
    EXPECT_EQ(rig.passes(6), silence(6 * 16)) << int(music_off);
    EXPECT_EQ(rig.player.OrderPosition, 0) << int(music_off) << ": the break at pass 7 ends the song";
  }
}

TEST(PlayModule, DoesNothingWithoutTheSoundCard) {
  SoundRig rig(std::vector<std::uint8_t>{}, testing::card_settings(0));
  rig.start();
  rig.player.PlayModule(0x1234);
  EXPECT_EQ(rig.player.PlayerHalted, 1);
  EXPECT_EQ(rig.player.Module, 0);
}

// Speed 6: rows on passes 1, 7, 13, ...; F00 and F7D are speeds whatever their size.
TEST(RowStep, RowsComeEverySpeedTicks) {
  struct Case {
    const char* what;
    Row first_row;
    std::vector<int> row_passes;  // the passes, from 1, that play a row
  };
  const Case cases[] = {
      {"speed 6", {cell(0, 0)}, {1, 7, 13}},
      {"F00", {cell(0, 0, 0xF, 0x00)}, {1, 257}},
      {"F7D", {cell(0, 0, 0xF, 0x7D)}, {1, 126, 251}},
      {"F01", {cell(0, 0, 0xF, 0x01)}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SoundRig rig(module_of({}, {c.first_row}));
    rig.play(16393, 1);
    std::vector<int> row_passes;
    for (int pass = 1; pass <= c.row_passes.back(); ++pass) {
      const std::uint16_t before = rig.player.RowOffset;
      rig.pass();
      if (rig.player.RowOffset != before) row_passes.push_back(pass);
    }
    EXPECT_EQ(row_passes, c.row_passes) << c.what;
  }
}

TEST(RowStep, JumpsAndBreaksGoToRowZeroOfTheirPosition) {
  struct Case {
    const char* what;
    Row row;
    std::uint8_t position;  // after the row
  };
  const Case cases[] = {
      {"B03 in a song of 3", {cell(0, 0, 0xB, 3)}, 0},
      {"B01", {cell(0, 0, 0xB, 1)}, 1},
      {"D20", {cell(0, 0, 0xD, 0x20)}, 2},
      {"D on channel 0, B00 on channel 1", {cell(0, 0, 0xD, 0), cell(0, 0, 0xB, 0)}, 0},
      {"B01 on channel 0, D on channel 3", {cell(0, 0, 0xB, 1), cell(0, 0), cell(0, 0), cell(0, 0, 0xD, 0)}, 1},
  };
  for (const Case& c : cases) {
    // Row 10 of the pattern at position 1 holds the effect.
    modfile::Module module = module_of({});
    module.song_length = 3;
    module.order = {4, 0, 2};
    module.patterns.resize(5);
    module.patterns[4][0] = 0;
    for (std::size_t ch = 0; ch < c.row.size(); ++ch) {
      std::copy(c.row[ch].begin(), c.row[ch].end(),
                module.patterns[0].begin() + static_cast<std::ptrdiff_t>(10 * 16 + ch * 4));
    }
    SoundRig rig(module);
    rig.play(16393, 1);
    rig.player.OrderPosition = 1;
    rig.player.RowOffset = 10 * 16;
    rig.player.TickCountdown = 1;
    rig.pass();
    EXPECT_EQ(rig.player.OrderPosition, c.position) << c.what;
    EXPECT_EQ(rig.player.RowOffset, module.order[c.position] * 1024) << c.what;
  }
}

TEST(RowStep, TheSongLoopsAfterItsLastPosition) {
  modfile::Module module = module_of({});
  module.song_length = 2;
  module.order = {0, 1};
  module.patterns.resize(2);
  SoundRig rig(module);
  rig.play(16393, 1);
  rig.player.SongSpeed = 1;
  rig.player.TickCountdown = 1;
  std::vector<std::uint8_t> positions;
  for (int row = 0; row < 64 * 3; row += 64) {
    for (int k = 0; k < 64; ++k) rig.pass();
    positions.push_back(rig.player.OrderPosition);
  }
  EXPECT_EQ(positions, (std::vector<std::uint8_t>{1, 0, 1}));
}

// The period of channel 0 after each tick of a row at speed 6 (row 0 sets
// the note; row 1 holds the effect).
TEST(TickStep, SlidesMoveThePeriodAndTheStepFollows) {
  struct Case {
    const char* what;
    Row second_row;
    std::vector<std::uint16_t> periods;  // after the row and each of its five ticks
  };
  const Case cases[] = {
      {"103", {cell(0, 0, 0x1, 3)}, {428, 425, 422, 419, 416, 413}},
      {"210", {cell(0, 0, 0x2, 0x10)}, {428, 444, 460, 476, 492, 508}},
      {"tone portamento 308 to 404", {cell(0, 404, 0x3, 8)}, {428, 420, 412, 404, 404, 404}},
      {"tone portamento up 310 to 453", {cell(0, 453, 0x3, 0x10)}, {428, 444, 453, 453, 453, 453}},
      {"a note without effect 3 jumps", {cell(0, 404)}, {404, 404, 404, 404, 404, 404}},
      {"181 takes the parameter's top bit", {cell(0, 0, 0x1, 0x81)}, {428, 299, 170, 41, 65448, 65319}},
      {"290 takes the parameter's top bit", {cell(0, 0, 0x2, 0x90)}, {428, 572, 716, 860, 1004, 1148}},
      // 428 - 255 = 173, then 173 - 255 is below the target as a signed number.
      {"tone portamento 3FF stops on 113 past zero", {cell(0, 113, 0x3, 0xFF)}, {428, 173, 113, 113, 113, 113}},
  };
  for (const Case& c : cases) {
    SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(512))}, {{cell(1, 428)}, c.second_row}));
    rig.play();
    rig.passes(6);
    std::vector<std::uint16_t> periods;
    for (int tick = 0; tick < 6; ++tick) {
      rig.pass();
      periods.push_back(rig.player.Channels[0].Period);
    }
    EXPECT_EQ(periods, c.periods) << c.what;
    EXPECT_EQ(rig.player.Channels[0].Step,
              c.periods == std::vector<std::uint16_t>(6, 404) ? 135 : 54754 / periods.back())
        << c.what;
  }
}

// Tone portamento keeps its target and its speed between rows: effect 300
// goes on at the last speed, 5xy slides the volume as well.
TEST(TickStep, TonePortamentoGoesOnWithTheLastSpeed) {
  SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(512), 40)},
                         {{cell(1, 428)}, {cell(0, 360, 0x3, 4)}, {cell(0, 0, 0x3, 0)}, {cell(0, 0, 0x5, 0x02)}}));
  rig.play();
  rig.passes(12);
  EXPECT_EQ(rig.player.Channels[0].Period, 408);
  rig.passes(6);
  EXPECT_EQ(rig.player.Channels[0].Period, 388);
  rig.passes(6);
  EXPECT_EQ(rig.player.Channels[0].Period, 368);
  EXPECT_EQ(rig.player.Channels[0].Volume, 30);
}

// A negative speed from effect 1 left for tone portamento 300 toward 428:
// driven below zero, the period is above the target unsigned and below it
// signed, in whichever direction it moved last.
TEST(TickStep, TonePortamentoComparesUnsignedThenSigned) {
  struct Case {
    std::uint8_t down;                   // effect 1's parameter on row 1
    std::vector<std::uint16_t> periods;  // rows 1 and 2, after the row and each tick
  };
  const Case cases[] = {
      {0x70, {113, 1, 65425, 65313, 65201, 65089, 65089, 428, 540, 652, 764, 876}},
      {0x10, {113, 97, 81, 65, 49, 33, 33, 17, 1, 65521, 428, 444}},
  };
  for (const Case& c : cases) {
    SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(512))},
                           {{cell(1, 113)}, {cell(0, 0, 0x1, c.down)}, {cell(0, 428, 0x3, 0)}}));
    rig.play();
    rig.passes(6);
    std::vector<std::uint16_t> periods;
    for (int pass = 0; pass < 12; ++pass) {
      rig.pass();
      periods.push_back(rig.player.Channels[0].Period);
    }
    EXPECT_EQ(periods, c.periods) << int(c.down);
  }
}

TEST(TickStep, VolumeSlidesStopAtZeroAndSixtyFour) {
  struct Case {
    const char* what;
    std::uint8_t volume;
    std::array<std::uint8_t, 4> row_cell;
    std::uint8_t after_one_tick;
  };
  const Case cases[] = {
      {"A0F from 10", 10, cell(1, 0, 0xA, 0x0F), 0},  {"AF0 from 60", 60, cell(1, 0, 0xA, 0xF0), 64},
      {"A03 from 10", 10, cell(1, 0, 0xA, 0x03), 7},  {"A12 goes up", 10, cell(1, 0, 0xA, 0x12), 11},
      {"C7F sets 64", 10, cell(1, 0, 0xC, 0x7F), 64},
  };
  for (const Case& c : cases) {
    SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(16), c.volume)}, {{c.row_cell}}));
    rig.play();
    rig.passes(2);
    EXPECT_EQ(rig.player.Channels[0].Volume, c.after_one_tick) << c.what;
  }
}

// A period of 0 counts as 1 and the step stops at 65535 (at 8196 Hz,
// 109515 div 1 would not fit).
TEST(TickStep, PeriodZeroAndTheLargestStep) {
  SoundRig rig(module_of({one_shot(std::vector<std::int8_t>(512))}, {{cell(1, 113, 0x1, 113)}}));
  rig.play(8196, 4);
  rig.passes(2);
  EXPECT_EQ(rig.player.Channels[0].Period, 0);
  EXPECT_EQ(rig.player.Channels[0].Step, 65535);
  rig.pass();
  EXPECT_EQ(rig.player.Channels[0].Period, static_cast<std::uint16_t>(-113));
  EXPECT_EQ(rig.player.Channels[0].Step, 109515 / 65423);
}

// A sample number restarts the sample at the pitch playing; a note alone
// changes the pitch and leaves the position.
TEST(RowStep, SampleNumberWithoutNoteRestartsAtTheCurrentPitch) {
  SoundRig rig(module_of({one_shot(tune())}, {{cell(1, 214)}, {cell(1, 0)}, {cell(0, 428)}, {cell(40, 214)}}));
  rig.play(16393, 1);
  EXPECT_EQ(rig.passes(24), (Bytes{0x9B, 0x83, 0x7C, 0x60, 0x80, 0x9B,    // note 12: step 1.0
                                   0x9B, 0x83, 0x7C, 0x60, 0x80, 0x9B,    // restarted at that pitch
                                   0x83, 0x83, 0x7C, 0x7C, 0x80, 0x80,    // note 0 goes on from byte 6
                                   0x80, 0x80, 0x80, 0x80, 0x80, 0x80}))  // sample 40 is no sample
      << "one byte a pass";
}

TEST(PlaySample, TheWholeBlockOnceAtTheNoteAndVolume) {
  SoundRig rig;
  rig.start(16393, 8);
  rig.player.ResumePlayer();
  const std::uint16_t block = rig.paragraphs.AllocParagraphs(1);
  rig.machine.memory().copy_in({block, 0}, Bytes{0x70, 0x10, 0xF0, 0x80, 0x00, 0x70, 0x10, 0xF0, 0x70, 0x70, 0x70, 0x70,
                                                 0x70, 0x70, 0x70, 0x70});
  rig.player.PlaySample(3, 64, 12, block);
  rig.player.PlaySample(2, 64, 24, block);  // not a note
  rig.player.PlaySample(4, 64, 12, block);  // not a channel
  rig.player.PlaySample(1, 64, 12, 0);      // no block
  EXPECT_EQ(rig.passes(3), joined(joined(kTuneAtFullVolume, Bytes(8, 0x9B)), silence(8)));
  rig.player.PlaySample(0, 200, -12, block);
  EXPECT_EQ(rig.player.Channels[0].Volume, 64);
  EXPECT_EQ(rig.player.Channels[0].Step, 64);
  EXPECT_EQ(rig.player.Channels[0].Period, 856);
}

// A block whose header claims more than memory holds above it plays nothing
// and reads nothing past the top of memory.
TEST(PlaySample, ABlockRunningPastTheTopOfMemoryIsSilent) {
  SoundRig rig;
  rig.start(16393, 8);
  rig.machine.memory().write16({0xFFEF, ParagraphMemory::kHeaderSize}, 0xFFFF);
  rig.player.PlaySample(0, 64, 0, 0xFFF0);
  EXPECT_EQ(rig.player.Channels[0].End, 0xFFEF);
  EXPECT_EQ(rig.pass(), silence(8));
}

// Pattern 63 is more than the loader keeps: it plays as empty rows.
TEST(RowStep, APatternBeyondTheBlockPlaysEmpty) {
  modfile::Module module = module_of({one_shot(tune())}, {{cell(1, 214), cell(0, 0, 0xD, 0)}});
  module.song_length = 2;
  module.order = {0, 127};
  SoundRig rig(module);
  rig.play(16393, 8);
  EXPECT_EQ(rig.pass(), kTuneAtFullVolume);
  EXPECT_EQ(rig.player.RowOffset, 63 * 1024) << "pattern 127 at its 16-bit offset";
  EXPECT_EQ(rig.passes(5 + 64 * 6), silence(8 * (5 + 64 * 6)));
  EXPECT_EQ(rig.pass(), kTuneAtFullVolume);
}

TEST(MixPass, MutingSilencesAndStopsTheChannel) {
  SoundRig rig(module_of({one_shot(tune())}, {{cell(1, 214), cell(1, 214)}}));
  rig.play(16393, 4);
  rig.player.MuteChannel(1);
  EXPECT_EQ(rig.pass(), Bytes(kTuneAtFullVolume.begin(), kTuneAtFullVolume.begin() + 4));
  rig.player.UnmuteChannel(1);
  rig.player.MuteChannel(0);
  EXPECT_EQ(rig.pass(), silence(4)) << "channel 1 was stopped while muted";
  rig.player.UnmuteAll();
  EXPECT_EQ(rig.pass(), silence(4)) << "channel 0 was stopped while muted";
}

TEST(ReleaseModule, HaltsAndFreesOnce) {
  SoundRig rig(module_of({one_shot(tune())}, {{cell(1, 214)}}));
  const std::uint32_t before = rig.machine.run_time().mem_avail();
  rig.play();
  rig.machine.run_time().free_mem(rig.player.MixRing, rig.player.RingLength);
  rig.player.ReleaseModule();
  EXPECT_EQ(rig.player.PlayerHalted, 1);
  EXPECT_EQ(rig.machine.run_time().mem_avail(), before);
  rig.player.ReleaseModule();
  EXPECT_EQ(rig.machine.run_time().mem_avail(), before);
}

}  // namespace
}  // namespace trelk
