/*
 * Converts between the bytes of a module file and a Module in memory, in tracker or packed form.
 * Parse and Serialize walk the same layout in the same order: title, sample headers, song bytes,
 * order table, signature, patterns, sample data. No section carries its own offset, so the
 * position of each follows from what comes before it. The signature decides the number of sample
 * slots, the order table decides how many patterns there are, and only then can the sample data be
 * found.
 */
#include "formats/module_file.h"

#include <algorithm>
#include <cmath>

#include "base/byte_order.h"
#include "base/count_text.h"
#include "sound/module_loader.h"

namespace trelk::modfile {

namespace {

// 22 bytes of name, a 2-byte length in words, finetune, volume, then 2 bytes each for loop start
// and loop length.
constexpr std::size_t kSampleHeaderBytes = 30;
// Trackers number their patterns below 128; a higher number in the order
// table of a file without a signature is a sign of some other file.
constexpr std::uint8_t kMostFifteenSamplePatterns = 128;

// 31 slots give 20 + 930 + 130 + 4 = 1084 bytes, 15 slots give 600 with no room for a signature.
std::size_t header_bytes(std::size_t slots) {
  return kTitleBytes + kSampleHeaderBytes * slots + 2 + 128 + (slots == 31 ? 4 : 0);
}

// The halving is exact, because lengths are stored in words and so the sample count is even.
std::size_t data_bytes(std::size_t samples, Form form) { return form == Form::kPacked ? samples / 2 : samples; }

// Fills exactly `width` bytes: longer text is cut, shorter text is padded with zeros. Text of the
// full width has no terminator.
void put_text(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Cuts at the first zero byte. When there is none, find gives npos and the min keeps the whole
// field.
std::string get_text(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

void put_u16be(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Works in pairs, since a packed byte holds two samples. An odd last sample is dropped, which
// agrees with the length in words that Serialize writes.
void put_sample_data(std::vector<std::uint8_t>& out, const std::vector<std::int8_t>& data, Form form) {
  const std::size_t even = data.size() & ~std::size_t{1};
  for (std::size_t i = 0; i < even; i += 2) {
    if (form == Form::kPacked) {
      out.push_back(static_cast<std::uint8_t>((PackNibble(data[i]) << 4) | PackNibble(data[i + 1])));
    } else {
      out.push_back(static_cast<std::uint8_t>(data[i]));
      out.push_back(static_cast<std::uint8_t>(data[i + 1]));
    }
  }
}

// A nibble becomes the top half of a signed byte, so its sign comes along: 0x9C gives -112 and
// -64. The low four bits of each unpacked sample are zero.
std::vector<std::int8_t> get_sample_data(std::span<const std::uint8_t> bytes, Form form) {
  std::vector<std::int8_t> data;
  for (const std::uint8_t b : bytes) {
    if (form == Form::kPacked) {
      data.push_back(static_cast<std::int8_t>(b & 0xF0));
      data.push_back(static_cast<std::int8_t>(b << 4));
    } else {
      data.push_back(static_cast<std::int8_t>(b));
    }
  }
  return data;
}

// A file without a signature is taken as a 15-sample module only when its
// header could be one: what rules that out, or nothing.
std::optional<std::string> not_fifteen_samples(const Module& module) {
  for (const Sample& sample : module.samples) {
    if (sample.volume > ModuleLoader::kMaxVolume) return "sample volume of " + std::to_string(sample.volume);
    if (sample.finetune > 0x0F) return "finetune of " + std::to_string(sample.finetune);
  }
  if (module.song_length == 0 || module.song_length > ModuleLoader::kMaxSongLength) {
    return "song length of " + std::to_string(module.song_length);
  }
  // The whole table counts, including entries past the song length.
  const std::uint8_t highest = *std::ranges::max_element(module.order);
  if (highest >= kMostFifteenSamplePatterns) return "pattern number of " + std::to_string(highest);
  return std::nullopt;
}

}  // namespace

// The sample number is split, high nibble in the first byte and low nibble in the third. Sample
// 0x1F, period 0x1AC, effect 0xC and parameter 0x40 give 11 AC FC 40. Period bits above the
// twelfth and effect bits above the fourth are lost.
std::array<std::uint8_t, kCellBytes> EncodeCell(std::uint8_t sample, std::uint16_t period, std::uint8_t effect,
                                                std::uint8_t parameter) {
  return {static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F)), static_cast<std::uint8_t>(period),
          static_cast<std::uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F)), parameter};
}

// Undoes EncodeCell; `cell` must hold at least four bytes.
Cell DecodeCell(std::span<const std::uint8_t> cell) {
  return {static_cast<std::uint8_t>((cell[0] & 0xF0) | (cell[2] >> 4)),
          static_cast<std::uint16_t>(((cell[0] & 0x0F) << 8) | cell[1]), static_cast<std::uint8_t>(cell[2] & 0x0F),
          cell[3]};
}

std::uint8_t PackNibble(std::int8_t sample) {
  // Floor, and not integer division, which rounds toward zero: -9 must give -1 (nibble 0xF), not
  // 0. At the ends, 127 would give 8 and is held at 7, while -128 gives -8, which fits.
  const int nearest = static_cast<int>(std::floor((sample + 8) / 16.0));
  return static_cast<std::uint8_t>(std::min(nearest, 7) & 0x0F);
}

std::size_t StoredPatterns(const Module& module, Form form) {
  if (form == Form::kTracker) return std::size_t{*std::ranges::max_element(module.order)} + 1;
  // A song length of 0 counts as 1, so that the range searched below is never empty and its
  // maximum can be read.
  const std::size_t played = std::clamp<std::size_t>(module.song_length, 1, ModuleLoader::kMaxSongLength);
  const std::size_t highest =
      *std::max_element(module.order.begin(), module.order.begin() + static_cast<std::ptrdiff_t>(played));
  return highest + 1;
}

std::optional<Module> Parse(std::span<const std::uint8_t> bytes, Form form, std::string& error) {
  Module module;
  // A new Module starts with a signature, which would make sample_slots answer 31 for every file.
  module.signature.clear();
  if (bytes.size() >= kSignatureAt + 4) {
    const std::string signature(bytes.begin() + kSignatureAt, bytes.begin() + kSignatureAt + 4);
    const auto& known = ModuleLoader::kSignatures;
    // Unknown text here is no error: the file is then tried as a 15-sample module, where these
    // bytes belong to later data.
    if (std::ranges::find(known, signature) != known.end()) module.signature = signature;
  }
  const std::size_t slots = module.sample_slots();
  if (bytes.size() < header_bytes(slots)) {
    error = "too short for a module header (" + Counted(bytes.size(), "byte", "bytes") + ")";
    return std::nullopt;
  }
  module.title = get_text(bytes.first(kTitleBytes));
  std::vector<std::uint16_t> lengths;
  for (std::size_t i = 0; i < slots; ++i) {
    const auto header = bytes.subspan(kTitleBytes + i * kSampleHeaderBytes, kSampleHeaderBytes);
    Sample sample;
    sample.name = get_text(header.first(kNameBytes));
    // Kept aside because the data lies after the patterns, and Sample has no field for a length
    // that is not yet backed by data.
    lengths.push_back(load_u16be(header, 22));
    sample.finetune = header[24];
    sample.volume = header[25];
    sample.loop_start = load_u16be(header, 26);
    sample.loop_length = load_u16be(header, 28);
    module.samples.push_back(std::move(sample));
  }
  std::size_t at = kTitleBytes + kSampleHeaderBytes * slots;
  module.song_length = bytes[at];
  module.restart = bytes[at + 1];
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 2), 128, module.order.begin());
  // With no signature to go by, the header values are the only evidence. A file with a known
  // signature skips these checks and keeps its values as they are.
  if (slots == 15) {
    if (const auto reason = not_fifteen_samples(module)) {
      error = "not a module: no signature at byte 1080, and no 15-sample module has a " + *reason;
      return std::nullopt;
    }
  }
  at = header_bytes(slots);
  // Needs the order table and song length read above. A wrong form can give a different count and
  // so shift the start of the sample data.
  const std::size_t patterns = StoredPatterns(module, form);
  if (bytes.size() < at + patterns * kPatternBytes) {
    error = "the patterns end early: " + Counted(patterns, "pattern needs ", "patterns need ") +
            Counted(at + patterns * kPatternBytes, "byte", "bytes") + ", the file has " + std::to_string(bytes.size());
    return std::nullopt;
  }
  for (std::size_t p = 0; p < patterns; ++p, at += kPatternBytes) {
    auto& pattern = module.patterns.emplace_back();
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kPatternBytes, pattern.begin());
  }
  for (std::size_t i = 0; i < slots; ++i) {
    // A length of 100 words is 200 samples: 200 bytes in a tracker file, 100 in a packed one.
    const std::size_t size = data_bytes(std::size_t{lengths[i]} * 2, form);
    if (bytes.size() < at + size) {
      error = "the data of sample " + std::to_string(i + 1) + " ends " +
              Counted(at + size - bytes.size(), "byte", "bytes") + " early";
      return std::nullopt;
    }
    module.samples[i].data = get_sample_data(bytes.subspan(at, size), form);
    at += size;
  }
  // Bytes after the last sample are ignored.
  return module;
}

std::vector<std::uint8_t> Serialize(const Module& module, Form form) {
  std::vector<std::uint8_t> out;
  put_text(out, module.title, kTitleBytes);
  const std::size_t slots = module.sample_slots();
  for (std::size_t i = 0; i < slots; ++i) {
    // A missing slot gets the defaults: no name, no data, volume 64 and loop length 1. Its header
    // must still be written to keep later sections in place.
    const Sample sample = i < module.samples.size() ? module.samples[i] : Sample{};
    put_text(out, sample.name, kNameBytes);
    put_u16be(out, static_cast<std::uint16_t>(sample.data.size() / 2));
    out.push_back(sample.finetune);
    out.push_back(sample.volume);
    put_u16be(out, sample.loop_start);
    put_u16be(out, sample.loop_length);
  }
  out.push_back(module.song_length);
  out.push_back(module.restart);
  out.insert(out.end(), module.order.begin(), module.order.end());
  if (slots == 31) put_text(out, module.signature, 4);
  for (std::size_t p = 0; p < StoredPatterns(module, form); ++p) {
    // The order table may name a pattern that the module lacks. A pattern of zeros takes its
    // place, so that the file holds as many as Parse will expect.
    if (p < module.patterns.size()) {
      out.insert(out.end(), module.patterns[p].begin(), module.patterns[p].end());
    } else {
      out.insert(out.end(), kPatternBytes, 0);
    }
  }
  // Samples beyond the slots have no header and are left out here too.
  for (std::size_t i = 0; i < std::min(slots, module.samples.size()); ++i)
    put_sample_data(out, module.samples[i].data, form);
  return out;
}

}  // namespace trelk::modfile
