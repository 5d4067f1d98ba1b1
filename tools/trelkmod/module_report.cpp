#include "module_report.h"

#include <algorithm>
#include <array>
#include <set>

#include "sound/module_header.h"
#include "sound/module_loader.h"

namespace trelkmod {

namespace {

using trelk::ModuleLoader;
using trelk::modfile::Cell;
using trelk::modfile::Module;

constexpr std::uint8_t kPatternBreak = 0xD;
constexpr std::uint8_t kSetSpeed = 0xF;
constexpr std::uint8_t kSetVolume = 0xC;
constexpr std::uint8_t kFirstTempo = 0x20;  // trackers take F20 and above as a tempo
constexpr std::array<bool, 16> kIgnored = {true, false, false, false, true, false, true, true,
                                           true, true, false, false, false, false, true, false};

char effect_digit(std::size_t effect) { return "0123456789ABCDEF"[effect]; }

std::set<std::uint8_t> played_patterns(const Module& module) {
  const std::size_t played = std::clamp<std::size_t>(module.song_length, 1, ModuleLoader::kMaxSongLength);
  return {module.order.begin(), module.order.begin() + static_cast<std::ptrdiff_t>(played)};
}

// Calls f for every cell of the patterns the song plays.
template <typename F>
void for_played_cells(const Module& module, F f) {
  for (const std::uint8_t p : played_patterns(module)) {
    if (p >= module.patterns.size()) continue;
    for (std::size_t at = 0; at < module.patterns[p].size(); at += trelk::modfile::kCellBytes) {
      f(trelk::modfile::DecodeCell(std::span<const std::uint8_t>(module.patterns[p]).subspan(at, trelk::modfile::kCellBytes)));
    }
  }
}

std::array<std::size_t, 16> effect_counts(const Module& module) {
  std::array<std::size_t, 16> counts{};
  for_played_cells(module, [&](const Cell& c) {
    if (c.effect != 0 || c.parameter != 0) ++counts[c.effect];
  });
  return counts;
}

std::string effect_list(const std::array<std::size_t, 16>& counts, const std::array<bool, 16>& which) {
  std::string text;
  for (std::size_t e = 0; e < counts.size(); ++e) {
    if (!which[e] || counts[e] == 0) continue;
    text += (text.empty() ? "" : ", ") + std::string(1, effect_digit(e)) + ": " + std::to_string(counts[e]);
  }
  return text;
}

struct SampleCounts {
  std::size_t finetuned = 0, loud = 0, loops_cut = 0, long_samples = 0;
};

SampleCounts sample_counts(const Module& module) {
  SampleCounts counts;
  for (const auto& s : module.samples) {
    const std::size_t length = s.data.size() & ~std::size_t{1};
    if (length == 0) continue;
    if ((s.finetune & 0x0F) != 0) ++counts.finetuned;
    if (s.volume > ModuleLoader::kMaxVolume) ++counts.loud;
    if (length > ModuleLoader::kMaxSampleBytes) ++counts.long_samples;
    const std::size_t loop_length = std::size_t{s.loop_length} * 2;
    if (loop_length >= ModuleLoader::kMinLoopBytes && std::size_t{s.loop_start} * 2 + loop_length > length) ++counts.loops_cut;
  }
  return counts;
}

}  // namespace

std::vector<Warning> CheckModule(const Module& module) {
  std::size_t off_table = 0, breaks = 0, speeds = 0, high_samples = 0, loud_cells = 0;
  for_played_cells(module, [&](const Cell& c) {
    if (c.period != 0 && trelk::NoteOfPeriod(c.period) == trelk::PatternCell::kNoNote) ++off_table;
    if (c.sample > trelk::ModuleHeader::kSamples) ++high_samples;
    if (c.effect == kPatternBreak && c.parameter != 0) ++breaks;
    if (c.effect == kSetSpeed && (c.parameter == 0 || c.parameter >= kFirstTempo)) ++speeds;
    if (c.effect == kSetVolume && c.parameter > ModuleLoader::kMaxVolume) ++loud_cells;
  });
  const auto effects = effect_counts(module);
  std::size_t ignored = 0;
  for (std::size_t e = 0; e < effects.size(); ++e) ignored += kIgnored[e] ? effects[e] : 0;
  std::size_t far_patterns = 0;
  for (const std::uint8_t p : played_patterns(module)) far_patterns += p >= ModuleLoader::kMaxPatterns ? 1 : 0;
  const SampleCounts samples = sample_counts(module);
  const bool bad_length = module.song_length == 0 || module.song_length > ModuleLoader::kMaxSongLength;

  const std::vector<Warning> all = {
      {off_table, "notes off the three-octave table (finetuned or out of range), played as no note"},
      {samples.finetuned, "samples with a finetune, played without it"},
      {ignored, "effects the player ignores (" + effect_list(effects, kIgnored) + ")"},
      {breaks, "pattern breaks to a row other than 0, played to row 0"},
      {speeds, "speed effects of F00 or F20 and above, played as ticks per row (F00: 256)"},
      {far_patterns, "patterns numbered 63 and above, beyond what the loader holds"},
      {bad_length ? std::size_t{1} : 0,
       "song length of " + std::to_string(module.song_length) + ", played as " +
           std::to_string(std::clamp<int>(module.song_length, 1, ModuleLoader::kMaxSongLength))},
      {high_samples, "sample numbers above 31, played as none"},
      {samples.loud + loud_cells, "volumes above 64, played as 64"},
      {samples.loops_cut, "loops that run past their sample's end, cut at the end"},
      {samples.long_samples, "samples longer than 65502 bytes, cut"},
      {module.signature == "FLT8" ? std::size_t{1} : 0, "8-channel (FLT8) file, its patterns played as 4 channels"},
  };
  std::vector<Warning> found;
  std::ranges::copy_if(all, std::back_inserter(found), [](const Warning& w) { return w.count > 0; });
  return found;
}

void PrintWarnings(std::ostream& out, const std::vector<Warning>& warnings) {
  for (const Warning& w : warnings) out << "warning: " << w.count << ' ' << w.what << '\n';
}

void PrintInfo(std::ostream& out, const Module& module, trelk::modfile::Form form) {
  out << "title: " << module.title << '\n'
      << "format: " << (form == trelk::modfile::Form::kPacked ? "packed 4-bit" : "8-bit") << ", "
      << module.sample_slots() << " samples" << (module.signature.empty() ? "" : " (" + module.signature + ")") << '\n';
  for (std::size_t i = 0; i < module.samples.size(); ++i) {
    const auto& s = module.samples[i];
    if (s.data.empty()) continue;
    out << "sample " << i + 1 << ": length " << s.data.size() << ", ";
    if (s.loop_length * 2u >= ModuleLoader::kMinLoopBytes) {
      out << "loop " << s.loop_start * 2u << " + " << s.loop_length * 2u;
    } else {
      out << "no loop";
    }
    out << ", volume " << int{s.volume} << (s.name.empty() ? "" : ", \"" + s.name + "\"") << '\n';
  }
  out << "song length: " << int{module.song_length} << '\n' << "patterns: " << module.patterns.size() << '\n';
  std::array<bool, 16> every{};
  every.fill(true);
  const std::string used = effect_list(effect_counts(module), every);
  out << "effects: " << (used.empty() ? "none" : used) << '\n';
  PrintWarnings(out, CheckModule(module));
}

}  // namespace trelkmod
