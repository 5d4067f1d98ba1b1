#pragma once
// The module loader: reads a packed 4-bit module (".4md") out of the bank
// into paragraph blocks in the machine's memory: the ModuleHeader, the pattern
// block with its cells converted to notes, and one block per sample with the
// 4-bit data expanded to 8-bit signed samples.
//
// File layout (big-endian): title (20), n sample headers of 30 bytes (name 22,
// length in words, finetune, volume, loop start and loop length in words),
// song length, a byte not read, 128 order entries, the signature at 1080
// ("M.K.", "FLT4" or "FLT8": n = 31, otherwise n = 15 and the patterns start
// at 600), the patterns of 1024 bytes, then each sample's data at two samples
// a byte, the first in the high nibble.
//
// Any input loads without a read or write outside its blocks: what a file
// that ends early does not fill is zero (silence), volumes are at most 64,
// loops end inside their sample, the song length is 1..128, at most
// kMaxPatterns patterns and samples of at most kMaxSampleBytes are kept.
// A missing bank or member ends the program through the bank reader; no
// room ends it with the heap error (203).
#include <array>
#include <cstdint>
#include <string_view>

#include "bank/bank_reader.h"
#include "base/settings_record.h"
#include "platform/machine.h"
#include "sound/module_header.h"
#include "support/paragraph_memory.h"

namespace trelk {

class ModuleLoader {
 public:
  // The pattern block and its paragraph header must fit a 16-bit block size.
  static constexpr std::uint16_t kMaxPatterns = 63;
  // The largest even length whose block, (L div 16) + 2 paragraphs, fits too.
  static constexpr std::uint16_t kMaxSampleBytes = 65502;
  static constexpr std::uint16_t kMinLoopBytes = 20;
  static constexpr std::uint8_t kMaxVolume = 64;
  static constexpr std::uint8_t kMaxSongLength = 128;
  // At byte 1080 of a file with 31 sample headers.
  static constexpr std::array<std::string_view, 3> kSignatures = {"M.K.", "FLT4", "FLT8"};

  ModuleLoader(Machine& machine, const SettingsRecord& settings, BankReader& bank, ParagraphMemory& paragraphs);

  // Reads the member named `name` with its last three characters replaced by
  // "4md" into blocks and stores the ModuleHeader's segment in `header`;
  // `halve` halves every sample. Does nothing unless the sound card is chosen.
  void LoadModule(std::string_view name, std::uint16_t& header, bool halve);
  // The same, given the member's own name.
  void ReadModule(std::string_view name, std::uint16_t& header, bool halve);
  // Frees the samples' blocks (the last first), the pattern block and the
  // header block. Does nothing unless the sound card is chosen.
  void FreeModule(std::uint16_t header);

  std::uint8_t ModuleLoaded = 0;  // 1 once a module has been read; never cleared

 private:
  // The bytes of each sample's packed data in the file, kept or skipped.
  using PackedSizes = std::array<std::uint16_t, ModuleHeader::kSamples>;

  int sample_count();
  PackedSizes read_sample_headers(FarPtr header, int samples);
  std::uint16_t read_order(FarPtr header);
  void read_patterns(FarPtr header, std::uint16_t patterns);
  void read_samples(FarPtr header, const PackedSizes& packed, bool halve);
  void read_sample(std::uint16_t segment, std::uint16_t length, bool halve);
  std::uint16_t new_zeroed_block(std::uint16_t paragraphs, std::uint16_t bytes);

  Machine& machine_;
  const SettingsRecord& settings_;
  BankReader& bank_;
  ParagraphMemory& paragraphs_;
};

}  // namespace trelk
