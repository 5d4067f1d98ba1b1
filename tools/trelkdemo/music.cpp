/*
 * Composes a short tune in code and returns it as the bytes of a tracker module. The samples are
 * computed first: decaying sines and noise for the drums, sums of harmonics for the looped voices.
 * Each section function then fills one pattern through a PatternWriter, with the notes first and
 * the fades last, because the fades take just the cells that notes and effects have left free.
 * hiscore_module() strings the patterns together through the order table and serializes the
 * result.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/module_file.h"
#include "sound/module_header.h"

namespace trelk::demo {

namespace {

using trelk::modfile::Module;
using trelk::modfile::Sample;

constexpr double kSampleRate = 8192.0;  // note 0 plays a sample at the rate it was made at
constexpr int kRowsPerBar = 16;

// Samples (numbers from 1) and the channels they play on.
enum Instrument : std::uint8_t { kKick = 1, kSnare, kHat, kBass, kLead, kChord };
enum Channel : std::size_t { kDrums = 0, kBassLine = 1, kMelody = 2, kChords = 3 };

// Effects as the player knows them.
constexpr std::uint8_t kSlideUp = 0x1, kSlideDown = 0x2, kGlide = 0x3, kGlideFade = 0x5, kFade = 0xA, kJump = 0xB,
                       kVolume = 0xC, kSpeed = 0xF;

// Notes: 0 is C, 12 the C above; the table reaches from -12 to 23.
enum Note : int { C = 0, D = 2, E = 4, F = 5, G = 7, Gs = 8, A = 9, B = 11 };

// Full scale is 127, so 1.0 gives 127 and -1.0 gives -127. Louder input saturates instead of
// wrapping: 1.2 would round to 152 and is held at 127, which the snare's mix of noise and body
// relies on.
std::int8_t clip(double v) { return static_cast<std::int8_t>(std::clamp(std::lround(v * 127.0), -128L, 127L)); }

// A deterministic noise source for the drums.
class Noise {
 public:
  double next() {
    state_ = state_ * 1103515245u + 12345u;
    // Uses 15 bits from the upper half of the state, since the low bits of such a generator repeat
    // quickly; 0 maps to -1.0 and 32767 to 1.0.
    return static_cast<double>((state_ >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x2468ACE1u;
};

// Stores the cycle twice and loops from the start over whole cycles, so the end runs into the
// beginning without a jump. A cycle of 64 values gives 128 bytes and a loop length of 64.
Sample looped(const char* name, std::vector<std::int8_t> cycle, std::uint8_t volume) {
  Sample s;
  s.name = name;
  s.volume = volume;
  s.data = cycle;
  s.data.insert(s.data.end(), cycle.begin(), cycle.end());
  s.loop_start = 0;
  s.loop_length = static_cast<std::uint16_t>(s.data.size() / 2);
  return s;
}

Sample one_shot(const char* name, std::vector<std::int8_t> data, std::uint8_t volume) {
  Sample s;
  s.name = name;
  s.volume = volume;
  s.data = std::move(data);
  s.data.resize(s.data.size() & ~std::size_t{1});
  return s;
}

// A pitch falling from 130 to 45 Hz under a fast decay.
Sample kick() {
  std::vector<std::int8_t> data;
  double phase = 0;
  for (int i = 0; i < 1600; ++i) {
    const double t = i / kSampleRate;
    // The phase is summed step by step because the pitch keeps changing; multiplying the current
    // frequency by t would distort the sweep.
    phase += 2 * std::numbers::pi * (45.0 + 85.0 * std::exp(-t / 0.03)) / kSampleRate;
    data.push_back(clip(std::sin(phase) * std::exp(-t / 0.09)));
  }
  return one_shot("kick", data, 64);
}

Sample snare() {
  std::vector<std::int8_t> data;
  Noise noise;
  for (int i = 0; i < 1800; ++i) {
    const double t = i / kSampleRate;
    const double body = 0.4 * std::sin(2 * std::numbers::pi * 185.0 * t) * std::exp(-t / 0.03);
    data.push_back(clip((0.8 * noise.next() + body) * std::exp(-t / 0.06)));
  }
  return one_shot("snare", data, 44);
}

Sample hat() {
  std::vector<std::int8_t> data;
  Noise noise;
  double last = 0;
  for (int i = 0; i < 500; ++i) {
    const double n = noise.next();
    data.push_back(clip((n - last) * 0.5 * std::exp(-i / kSampleRate / 0.012)));  // the difference keeps the highs
    last = n;
  }
  return one_shot("hat", data, 26);
}

// One cycle of `samples` samples, harmonic by harmonic.
std::vector<std::int8_t> cycle(int samples, const std::vector<double>& harmonics) {
  std::vector<std::int8_t> out;
  double peak = 0;
  std::vector<double> wave;
  for (int i = 0; i < samples; ++i) {
    double v = 0;
    // harmonics[h] is the strength of harmonic h + 1, which completes h + 1 whole periods in the
    // cycle, so the last value leads back into the first.
    for (std::size_t h = 0; h < harmonics.size(); ++h)
      v += harmonics[h] * std::sin(2 * std::numbers::pi * double(h + 1) * i / samples);
    wave.push_back(v);
    peak = std::max(peak, std::abs(v));
  }
  // Scaling by the peak brings each cycle to full scale whatever its mix, so at least one strength
  // must be non-zero.
  for (const double v : wave) out.push_back(clip(v / peak));
  return out;
}

// The order must follow Instrument, whose numbers count from 1 in this list. The cycle length sets
// the pitch: at 8192 values a second, 32 values repeat 256 times and 64 values 128 times, so the
// bass sounds an octave below the lead for the same note.
std::vector<Sample> samples() {
  return {kick(),
          snare(),
          hat(),
          looped("bass", cycle(64, {1.0, 0.5, 0.33, 0.25, 0.2}), 56),
          looped("lead", cycle(32, {1.0, 0.0, 0.45, 0.0, 0.25, 0.0, 0.12}), 44),
          looped("chord", cycle(32, {1.0, 0.3, 0.1}), 22)};
}

// Writes into one pattern of 64 rows by 4 channels by 4 bytes, 1024 in all. It holds a reference,
// so the pattern must stay in place for as long as the writer is used.
class PatternWriter {
 public:
  explicit PatternWriter(std::array<std::uint8_t, 1024>& pattern) : pattern_(pattern) {}

  void put(int row, Channel channel, std::uint8_t sample, int note, std::uint8_t effect = 0,
           std::uint8_t parameter = 0) {
    const std::uint16_t period = note == kRest ? 0 : trelk::NotePeriod(note);
    const auto cell = trelk::modfile::EncodeCell(sample, period, effect, parameter);
    std::copy(cell.begin(), cell.end(), at(row, channel));
  }
  void effect(int row, Channel channel, std::uint8_t effect, std::uint8_t parameter) {
    // The upper half of this byte belongs to the sample number and is kept, so an effect can join
    // a note already placed. The effect number must fit in four bits.
    at(row, channel)[2] = static_cast<std::uint8_t>((at(row, channel)[2] & 0xF0) | effect);
    at(row, channel)[3] = parameter;
  }
  // Effect 0 with a non-zero parameter counts too: in the tracker format that pair is an arpeggio.
  bool has_effect(int row, Channel channel) { return (at(row, channel)[2] & 0x0F) != 0 || at(row, channel)[3] != 0; }
  // Each row after a note, up to the next, fades the note by `speed` a tick.
  void fade_between_notes(Channel channel, std::uint8_t speed, int last_row) {
    bool sounding = false;
    for (int row = 0; row <= last_row; ++row) {
      const bool note = at(row, channel)[1] != 0 || (at(row, channel)[0] & 0x0F) != 0;
      if (note) sounding = true;
      // Rows before the first note stay as they are, and so do cells with an effect of their own.
      // With notes on rows 52 and 56, rows 53 to 55 get the fade.
      if (sounding && !note && !has_effect(row, channel)) effect(row, channel, kFade, speed);
    }
  }

  static constexpr int kRest = 100;

 private:
  // Row 12 on kMelody starts at 12 * 16 + 2 * 4 = 200. Rows must stay within 0 to 63.
  std::uint8_t* at(int row, Channel channel) { return pattern_.data() + row * 16 + channel * 4; }
  std::array<std::uint8_t, 1024>& pattern_;
};

struct Chord {
  int bass;                  // -12..0
  std::array<int, 3> tones;  // 0..23
};

constexpr Chord kAm{A - 12, {A, C + 12, E + 12}};
constexpr Chord kF{F - 12, {F, A, C + 12}};
constexpr Chord kC{C - 12, {C + 12, E + 12, G + 12}};
constexpr Chord kG{G - 12, {G, B, D + 12}};
constexpr Chord kDm{D - 12, {D + 12, F + 12, A + 12}};
constexpr Chord kE{E - 12, {E + 12, Gs + 12, B + 12}};

void drums(PatternWriter& p, int bar, bool full) {
  const int r = bar * kRowsPerBar;
  p.put(r, kDrums, kKick, C);
  p.put(r + 8, kDrums, kKick, C);
  if (!full) return;
  p.put(r + 4, kDrums, kSnare, C);
  p.put(r + 12, kDrums, kSnare, C);
  for (const int h : {2, 6, 14}) p.put(r + h, kDrums, kHat, C + 12);
  // This completes a hit on every second row of the bar: row 10 has a kick in odd bars and a hat
  // in even ones, counting bars from 0.
  p.put(r + 10, kDrums, bar % 2 == 1 ? kKick : kHat, bar % 2 == 1 ? C : C + 12);
}

void bass(PatternWriter& p, int bar, const Chord& chord, bool busy) {
  const int r = bar * kRowsPerBar;
  p.put(r, kBassLine, kBass, chord.bass);
  p.put(r + 8, kBassLine, kBass, chord.bass);
  if (!busy) return;
  p.put(r + 6, kBassLine, kBass, chord.bass + 12);
  // Seven semitones above the bass is its fifth: for kG, -5 + 7 = 2, a D.
  p.put(r + 14, kBassLine, kBass, chord.bass + 7);
}

void arpeggio(PatternWriter& p, int bar, const Chord& chord) {
  // Indexes into the chord's tones, one for every second row: kAm plays A, C, E, C, A, E, C, E.
  constexpr std::array<int, 8> kOrder = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int k = 0; k < 8; ++k)
    p.put(bar * kRowsPerBar + 2 * k, kChords, kChord,
          chord.tones[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(k)])]);
}

struct MelodyNote {
  int row;  // in the pattern
  int note;
  std::uint8_t effect = 0;
  std::uint8_t parameter = 0;
};

void melody(PatternWriter& p, const std::vector<MelodyNote>& notes) {
  // A glide bends the note already sounding, so its cell carries sample number 0 instead of naming
  // the lead again.
  for (const MelodyNote& n : notes)
    p.put(n.row, kMelody, n.effect == kGlide || n.effect == kGlideFade ? 0 : kLead, n.note, n.effect, n.parameter);
}

void backing(PatternWriter& p, const std::array<Chord, 4>& chords, bool full) {
  for (int bar = 0; bar < 4; ++bar) {
    drums(p, bar, full);
    bass(p, bar, chords[static_cast<std::size_t>(bar)], full);
    arpeggio(p, bar, chords[static_cast<std::size_t>(bar)]);
  }
}

// Must run after the notes and effects are in place. The drums are left out; their samples carry
// their own decay.
void fades(PatternWriter& p, int last_row) {
  p.fade_between_notes(kBassLine, 0x01, last_row);
  p.fade_between_notes(kMelody, 0x01, last_row);
  p.fade_between_notes(kChords, 0x02, last_row);
}

// The intro: the backing alone, drums coming in on the third bar.
void intro(PatternWriter& p) {
  for (int bar = 0; bar < 4; ++bar) {
    const Chord chord = std::array{kAm, kF, kC, kG}[static_cast<std::size_t>(bar)];
    drums(p, bar, bar >= 2);
    bass(p, bar, chord, bar >= 2);
    arpeggio(p, bar, chord);
  }
  // Joins the kick already in this cell. The outro jumps back to this pattern, so the speed is set
  // again on each pass.
  p.effect(0, kDrums, kSpeed, 6);
  fades(p, 63);
}

void verse_a(PatternWriter& p) {
  backing(p, {kAm, kF, kC, kG}, true);
  melody(p, {{0, E + 12},
             {4, A + 12},
             {8, G + 12},
             {10, E + 12},
             {12, D + 12},
             {16, C + 12},
             {20, D + 12},
             {22, E + 12},
             {24, F + 12},
             {28, E + 12},
             {32, E + 12},
             {36, G + 12},
             {40, A + 12},
             {42, G + 12},
             {44, E + 12},
             {48, D + 12},
             {52, B},
             {56, D + 12},
             {60, E + 12, kGlide, 0x0C}});
  fades(p, 63);
}

void verse_b(PatternWriter& p) {
  backing(p, {kAm, kF, kC, kG}, true);
  melody(p, {{0, A + 12},
             {6, G + 12, kGlide, 0x08},
             {8, E + 12},
             {12, C + 12},
             {16, A},
             {18, C + 12, kGlide, 0x10},
             {24, F + 12},
             {28, A + 12},
             {32, G + 12},
             {36, E + 12},
             {40, G + 12},
             {44, A + 12, kSlideUp, 0x01},
             {48, B + 12},
             {52, A + 12},
             {56, G + 12},
             {60, G + 12, kSlideDown, 0x03}});
  fades(p, 63);
}

// The bridge: the melody glides to its notes, and on while it fades.
void bridge(PatternWriter& p) {
  backing(p, {kDm, kAm, kE, kE}, true);
  constexpr int kRest = PatternWriter::kRest;
  melody(p, {{0, F + 12},
             {4, A + 12, kGlide, 0x10},
             {8, D + 12},
             {12, F + 12, kGlide, 0x0C},
             {14, kRest, kGlideFade, 0x02},
             {16, E + 12},
             {20, C + 12},
             {24, A},
             {28, C + 12, kGlide, 0x20},
             {30, kRest, kGlideFade, 0x02},
             {32, B},
             {36, Gs + 12, kGlide, 0x06},
             {38, kRest, kGlideFade, 0x01},
             {40, E + 12},
             {44, B + 12},
             {48, Gs + 12},
             {52, B + 12, kGlide, 0x08},
             {54, kRest, kGlideFade, 0x02},
             {56, E + 12, kVolume, 0x30},
             {60, Gs + 12}});
  fades(p, 63);
}

// Three bars down to the tonic, the last row jumping back to the start.
void outro(PatternWriter& p) {
  for (int bar = 0; bar < 3; ++bar) {
    const Chord chord = std::array{kAm, kF, kE}[static_cast<std::size_t>(bar)];
    drums(p, bar, true);
    bass(p, bar, chord, bar < 2);
    arpeggio(p, bar, chord);
  }
  melody(p, {{0, A + 12},
             {4, G + 12},
             {8, E + 12},
             {12, D + 12},
             {16, C + 12},
             {20, B},
             {24, A},
             {28, C + 12},
             {32, B},
             {36, Gs},
             {40, B},
             {44, A, kFade, 0x01}});
  // The three bars take rows 0 to 47, and the jump on row 47 leaves rows 48 to 63 unplayed.
  fades(p, 46);
  p.effect(47, kDrums, kJump, 0);
}

}  // namespace

std::vector<std::uint8_t> hiscore_module() {
  Module module;
  module.title = "TRELK high scores";
  module.samples = samples();
  module.samples.resize(31);
  // Must come before the writers are made: they refer to the patterns, and a later resize could
  // move them. New patterns are all zero, which fade_between_notes() reads as empty cells.
  module.patterns.resize(5);
  PatternWriter p0(module.patterns[0]), p1(module.patterns[1]), p2(module.patterns[2]), p3(module.patterns[3]),
      p4(module.patterns[4]);
  intro(p0);
  verse_a(p1);
  verse_b(p2);
  bridge(p3);
  outro(p4);
  // Six full patterns and the outro's 48 rows make 6 * 64 + 48 = 432 rows a pass.
  const std::array<std::uint8_t, 7> order = {0, 1, 2, 1, 3, 2, 4};
  module.song_length = static_cast<std::uint8_t>(order.size());
  std::ranges::copy(order, module.order.begin());
  return trelk::modfile::Serialize(module, trelk::modfile::Form::kPacked);
}

}  // namespace trelk::demo
