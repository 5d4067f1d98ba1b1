/*
 * Compares a module with what the player does with it, and reports the differences as counted
 * warnings. The order list gives the distinct patterns that are played; their cells are decoded
 * one by one and tested for faults, while samples are tested separately from their headers and
 * lengths. check_module joins both results into one fixed list and keeps the entries that
 * occurred. The printed summary uses the same effect counts and ends with those same warnings. No
 * state is kept between calls.
 */
#include "module_report.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/count_text.h"
#include "sound/module_header.h"
#include "sound/module_loader.h"

namespace trelk::mod {

namespace {

using trelk::ModuleLoader;
using trelk::modfile::Cell;
using trelk::modfile::Module;

constexpr std::uint8_t kTonePortamento = 0x3;
constexpr std::uint8_t kTonePortamentoSlide = 0x5;
constexpr std::uint8_t kPatternBreak = 0xD;
constexpr std::uint8_t kSetSpeed = 0xF;
constexpr std::uint8_t kSetVolume = 0xC;
constexpr std::uint8_t kFirstTempo = 0x20;  // trackers take F20 and above as a tempo
// Indexed by effect number: 0, 4, 6, 7, 8, 9 and E are marked. Effect 0 with parameter 0 is an
// empty cell and not an effect, so users of this table must exclude that case themselves.
constexpr std::array<bool, 16> kIgnored = {true, false, false, false, true,  false, true, true,
                                           true, true,  false, false, false, false, true, false};

// The effect must be below 16.
char effect_digit(std::size_t effect) { return "0123456789ABCDEF"[effect]; }

// A set, so a pattern that the order names several times is examined once, and the results come in
// rising pattern number. A song length of 0 still gives the first entry. The order must have room
// for kMaxSongLength entries.
std::set<std::uint8_t> played_patterns(const Module& module) {
  const std::size_t played = std::clamp<std::size_t>(module.song_length, 1, ModuleLoader::kMaxSongLength);
  return {module.order.begin(), module.order.begin() + static_cast<std::ptrdiff_t>(played)};
}

// Where a cell lies: its pattern, row and channel (from 1).
std::string place_of(std::uint8_t pattern, std::size_t at) {
  // The offset is in bytes from the start of the pattern. With four-byte cells and four channels,
  // offset 212 is cell 53, which is row 13, channel 2.
  const std::size_t cell = at / trelk::modfile::kCellBytes;
  return "pattern " + std::to_string(pattern) + " row " + std::to_string(cell / trelk::kChannels) + " channel " +
         std::to_string(cell % trelk::kChannels + 1);
}

// Calls f with every cell of the patterns the song plays, and its place.
template <typename F>
void for_played_cells(const Module& module, F f) {
  for (const std::uint8_t p : played_patterns(module)) {
    // The order may name a pattern that the file does not hold; it has no cells to look at.
    if (p >= module.patterns.size()) continue;
    // A pattern's size must be a multiple of the cell size, or the last subspan would reach past
    // its end.
    for (std::size_t at = 0; at < module.patterns[p].size(); at += trelk::modfile::kCellBytes) {
      // The place is passed as a function, so its text is built only for cells that turn out to
      // have a fault.
      f(trelk::modfile::DecodeCell(
            std::span<const std::uint8_t>(module.patterns[p]).subspan(at, trelk::modfile::kCellBytes)),
        [p, at] { return place_of(p, at); });
    }
  }
}

std::array<std::size_t, 16> effect_counts(const Module& module) {
  std::array<std::size_t, 16> counts{};
  for_played_cells(module, [&](const Cell& c, auto) {
    // Effect 0 with parameter 0 means no effect; with any other parameter it is counted.
    if (c.effect != 0 || c.parameter != 0) ++counts[c.effect];
  });
  return counts;
}

// Gives text such as "C: 12, F: 3" in rising effect order, leaving out effects that are not chosen
// or never occur. The result is empty when none remain, which print_info relies on.
std::string effect_list(const std::array<std::size_t, 16>& counts, const std::array<bool, 16>& which) {
  std::string text;
  for (std::size_t e = 0; e < counts.size(); ++e) {
    if (!which[e] || counts[e] == 0) continue;
    text += (text.empty() ? "" : ", ") + std::string(1, effect_digit(e)) + ": " + std::to_string(counts[e]);
  }
  return text;
}

std::string effect_code(const Cell& c) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  // Effect 0xD with parameter 0x12 becomes "D12".
  return {effect_digit(c.effect), kDigits[c.parameter >> 4], kDigits[c.parameter & 0x0F]};
}

// A note that the player does not restart, where a tracker would: its sample
// number is missing and it is no tone portamento's target.
bool note_not_restarted(const Cell& c) {
  // A period outside the note table is left out here because cell_faults counts it as off the
  // table, so one note never lands in both lists.
  return c.sample == 0 && c.period != 0 && trelk::NoteOfPeriod(c.period) != trelk::PatternCell::kNoNote &&
         c.effect != kTonePortamento && c.effect != kTonePortamentoSlide;
}

// The places of the cells that the song plays with each of these faults.
struct CellFaults {
  Places off_table, not_restarted, ignored, breaks, speeds, high_samples, loud_cells;
};

// The tests are independent, so one cell can be counted under several faults: a note off the table
// that also carries an ignored effect adds to both lists.
CellFaults cell_faults(const Module& module) {
  CellFaults faults;
  for_played_cells(module, [&](const Cell& c, auto place) {
    if (c.period != 0 && trelk::NoteOfPeriod(c.period) == trelk::PatternCell::kNoNote) faults.off_table.add(place());
    if (note_not_restarted(c)) faults.not_restarted.add(place());
    if (kIgnored[c.effect] && (c.effect != 0 || c.parameter != 0))
      faults.ignored.add(place() + " (" + effect_code(c) + ")");
    if (c.sample > trelk::ModuleHeader::kSamples) faults.high_samples.add(place());
    if (c.effect == kPatternBreak && c.parameter != 0) faults.breaks.add(place());
    // F06 passes, while F00 and F20 are both counted.
    if (c.effect == kSetSpeed && (c.parameter == 0 || c.parameter >= kFirstTempo)) faults.speeds.add(place());
    if (c.effect == kSetVolume && c.parameter > ModuleLoader::kMaxVolume) faults.loud_cells.add(place());
  });
  return faults;
}

// Joins the full count and the few places kept with the two wordings of a warning.
Warning at(const Places& places, std::string one, std::string many) {
  return {places.count, std::move(one), std::move(many), places.first};
}

struct SampleCounts {
  std::size_t finetuned = 0, loud = 0, loops_cut = 0, long_samples = 0;
};

SampleCounts sample_counts(const Module& module) {
  SampleCounts counts;
  for (const auto& s : module.samples) {
    // An odd last byte is not counted: 7 bytes count as 6, and a single byte as 0, which skips the
    // sample as empty.
    const std::size_t length = s.data.size() & ~std::size_t{1};
    if (length == 0) continue;
    // Only the low four bits hold the finetune, so the upper ones must not raise a warning.
    if ((s.finetune & 0x0F) != 0) ++counts.finetuned;
    if (s.volume > ModuleLoader::kMaxVolume) ++counts.loud;
    if (length > ModuleLoader::kMaxSampleBytes) ++counts.long_samples;
    const std::size_t loop_length = std::size_t{s.loop_length} * 2;
    // Loop start and length are stored in units of two bytes. In a sample of 1000 bytes, a start
    // of 400 and a length of 150 reach byte 1100 and count as cut; a length of 200/2 = 100 ends at
    // 1000 and does not. Loops below the minimum are no loops at all.
    if (loop_length >= ModuleLoader::kMinLoopBytes && std::size_t{s.loop_start} * 2 + loop_length > length)
      ++counts.loops_cut;
  }
  return counts;
}

}  // namespace

void Places::add(std::string place) {
  // Only the first kShown places are kept, while the count goes on. Eight faults leave five places
  // and a count of 8.
  if (first.size() < kShown) first.push_back(std::move(place));
  ++count;
}

std::vector<Warning> check_module(const Module& module) {
  const CellFaults cells = cell_faults(module);
  const auto effects = effect_counts(module);
  std::size_t far_patterns = 0;
  // Taken from the order and not from the cells, so a pattern number that is too high counts even
  // if the file has no such pattern.
  for (const std::uint8_t p : played_patterns(module)) far_patterns += p >= ModuleLoader::kMaxPatterns ? 1 : 0;
  const SampleCounts samples = sample_counts(module);
  const bool bad_length = module.song_length == 0 || module.song_length > ModuleLoader::kMaxSongLength;
  const std::string song_length = "song length of " + std::to_string(module.song_length) + ", played as " +
                                  std::to_string(std::clamp<int>(module.song_length, 1, ModuleLoader::kMaxSongLength));
  // Built even if nothing is ignored; the warning then has a count of 0 and is dropped with its
  // empty brackets. The counts use the same condition as cells.ignored, so the two agree.
  const std::string ignored = " the player ignores (" + effect_list(effects, kIgnored) + ")";

  // The order here is the order of printing. Every text is prepared whether it applies or not, and
  // the count alone decides below.
  const std::vector<Warning> all = {
      at(cells.off_table, "note off the three-octave table (finetuned or out of range), played as no note",
         "notes off the three-octave table (finetuned or out of range), played as no note"),
      at(cells.not_restarted,
         "note without a sample number, which the player does not restart (it changes the pitch only)",
         "notes without a sample number, which the player does not restart (they change the pitch only)"),
      {samples.finetuned, "sample with a finetune, played without it", "samples with a finetune, played without it"},
      at(cells.ignored, "effect" + ignored, "effects" + ignored),
      at(cells.breaks, "pattern break to a row other than 0, played to row 0",
         "pattern breaks to a row other than 0, played to row 0"),
      at(cells.speeds, "speed effect of F00 or F20 and above, played as ticks per row (F00: 256)",
         "speed effects of F00 or F20 and above, played as ticks per row (F00: 256)"),
      {far_patterns, "pattern numbered 63 and above, beyond what the loader holds",
       "patterns numbered 63 and above, beyond what the loader holds"},
      {bad_length ? std::size_t{1} : 0, song_length, song_length},
      at(cells.high_samples, "sample number above 31, played as none", "sample numbers above 31, played as none"),
      {samples.loud, "sample volume above 64, played as 64", "sample volumes above 64, played as 64"},
      at(cells.loud_cells, "set-volume effect above 64, played as 64", "set-volume effects above 64, played as 64"),
      {samples.loops_cut, "loop that runs past its sample's end, cut at the end",
       "loops that run past their sample's end, cut at the end"},
      {samples.long_samples, "sample longer than 65502 bytes, cut", "samples longer than 65502 bytes, cut"},
      {module.signature == "FLT8" ? std::size_t{1} : 0, "8-channel (FLT8) file, its patterns played as 4 channels",
       "8-channel (FLT8) file, its patterns played as 4 channels"},
  };
  std::vector<Warning> found;
  std::ranges::copy_if(all, std::back_inserter(found), [](const Warning& w) { return w.count > 0; });
  return found;
}

void print_warnings(std::ostream& out, const std::vector<Warning>& warnings) {
  for (const Warning& w : warnings) {
    out << "warning: " << trelk::Counted(w.count, w.one, w.many);
    for (std::size_t i = 0; i < w.places.size(); ++i) out << (i == 0 ? ": " : ", ") << w.places[i];
    // The test keeps the subtraction from wrapping below zero. With a count of 8 and five places
    // it prints "and 3 more"; warnings without places stop after their text.
    if (!w.places.empty() && w.count > w.places.size()) out << " and " << w.count - w.places.size() << " more";
    out << '\n';
  }
}

void print_info(std::ostream& out, const Module& module, trelk::modfile::Form form) {
  out << "title: " << module.title << '\n'
      << "format: " << (form == trelk::modfile::Form::kPacked ? "packed 4-bit" : "8-bit") << ", "
      << module.sample_slots() << " samples" << (module.signature.empty() ? "" : " (" + module.signature + ")") << '\n';
  for (std::size_t i = 0; i < module.samples.size(); ++i) {
    const auto& s = module.samples[i];
    // Empty slots are skipped but keep their number, so the numbers listed can have gaps and still
    // match those in the cells.
    if (s.data.empty()) continue;
    out << "sample " << i + 1 << ": length " << s.data.size() << ", ";
    // The same minimum as in sample_counts decides what is a loop; start and length are doubled to
    // print bytes.
    if (s.loop_length * 2u >= ModuleLoader::kMinLoopBytes) {
      out << "loop " << s.loop_start * 2u << " + " << s.loop_length * 2u;
    } else {
      out << "no loop";
    }
    // Without the conversion to int, the stream would print the volume byte as a character.
    out << ", volume " << int{s.volume} << (s.name.empty() ? "" : ", \"" + s.name + "\"") << '\n';
  }
  out << "song length: " << int{module.song_length} << '\n' << "patterns: " << module.patterns.size() << '\n';
  std::array<bool, 16> every{};
  every.fill(true);
  const std::string used = effect_list(effect_counts(module), every);
  out << "effects: " << (used.empty() ? "none" : used) << '\n';
  print_warnings(out, check_module(module));
}

}  // namespace trelk::mod
