/*
 * Reads a packed module and leaves it as memory blocks that hang off one header block, whose
 * segment is the caller's handle. ReadModule fixes the order: the signature decides how many
 * sample headers there are, the headers give the packed sizes, and the order table gives the
 * pattern count, which in turn places the sample data. read_order has no seek of its own and
 * relies on the bank position that read_sample_headers leaves. Sizes cut to fit memory are also
 * tracked uncut, so later reads still start at the right byte. FreeModule follows the segments in
 * the header to give the blocks back.
 */
#include "sound/module_loader.h"

#include <algorithm>
#include <string>

#include "base/byte_order.h"
#include "sound/sound_device.h"

namespace trelk {

namespace {

constexpr std::int32_t kSignatureAt = 1080;
constexpr std::int32_t kSampleHeadersAt = 20;
// Both starts follow from the layout: 20 + 31 * 30 + 2 + 128 = 1080, and 4 signature bytes make
// 1084; with 15 headers, 20 + 15 * 30 + 2 + 128 = 600 and no signature in between.
constexpr std::int32_t kPatternsAt31 = 1084;
constexpr std::int32_t kPatternsAt15 = 600;
constexpr std::int16_t kSampleNameBytes = 22;
constexpr std::size_t kSampleFieldBytes = 8;  // length, finetune, volume, loop start, loop length
constexpr std::int16_t kRestartByte = 1;
constexpr std::uint16_t kPatternParagraphs = kPatternBytes / 16;
constexpr std::string_view kPackedExtension = "4md";

// The product is kept to 16 bits, so 0x8000 words give 0 bytes. The result is even for any input,
// which read_sample needs to fill its block from whole packed bytes.
std::uint16_t words_to_bytes(std::uint16_t words) { return static_cast<std::uint16_t>(words * 2); }

// Loops under kMinLoopBytes do not loop; a loop is cut at the sample's end.
std::uint16_t kept_loop_length(std::uint16_t length, std::uint16_t loop_start, std::uint16_t loop_length) {
  // The minimum is tested before the cut, so the result can be shorter than it: length 1000, start
  // 990 and loop 40 give 10. The test of the start keeps the subtraction above 0.
  if (loop_length < ModuleLoader::kMinLoopBytes || loop_start >= length) return 0;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(loop_length, length - loop_start));
}

// Works in place, so the period and sample are taken out before their bytes are overwritten; a
// second pass over the same cell would garble it. Bytes 11 AC 2C 20 (hex) hold period 0x1AC = 428,
// which is note 0, sample 0x12 and effect 0xC; the parameter 0x20 stays where it is.
void convert_cell(std::span<std::uint8_t> cell) {
  const auto period = static_cast<std::uint16_t>(((cell[0] & 0x0F) << 8) | cell[1]);
  const auto sample = static_cast<std::uint8_t>((cell[0] & 0xF0) | (cell[2] >> 4));
  cell[PatternCell::kNote] = NoteOfPeriod(period);
  cell[PatternCell::kEffect] = cell[2] & 0x0F;
  cell[PatternCell::kSample] = sample;
}

}  // namespace

ModuleLoader::ModuleLoader(Machine& machine, const SettingsRecord& settings, BankReader& bank,
                           ParagraphMemory& paragraphs)
    : machine_(machine), settings_(settings), bank_(bank), paragraphs_(paragraphs) {}

void ModuleLoader::LoadModule(std::string_view name, std::uint16_t& header, bool halve) {
  if (!UsesSoundCard(settings_.SoundDevice)) return;
  // The dot stays, so "song.mod" becomes "song.4md"; a name of three characters or fewer becomes
  // just "4md".
  std::string member(name.substr(0, name.size() - std::min<std::size_t>(name.size(), 3)));
  member += kPackedExtension;
  ReadModule(member, header, halve);
}

void ModuleLoader::ReadModule(std::string_view name, std::uint16_t& header, bool halve) {
  if (!UsesSoundCard(settings_.SoundDevice)) return;
  bank_.BankOpen(name);
  header = new_zeroed_block(ModuleHeader::kParagraphs, ModuleHeader::kClearedBytes);
  const FarPtr module{header, 0};
  const int samples = sample_count();
  const PackedSizes packed = read_sample_headers(module, samples);
  const std::uint16_t stored = read_order(module);
  const std::int32_t patterns_at = samples == ModuleHeader::kSamples ? kPatternsAt31 : kPatternsAt15;
  bank_.BankSeek(patterns_at);
  // The order table can ask for up to 256 patterns, more than one block may hold. The uncut count
  // is kept for the seek below, which is 32-bit because 256 * 1024 does not fit 16 bits.
  read_patterns(module, std::min(stored, kMaxPatterns));
  // The patterns not held are passed over, so the samples are read from their own place.
  bank_.BankSeek(patterns_at + std::int32_t{stored} * kPatternBytes);
  read_samples(module, packed, halve);
  bank_.BankClose();
  ModuleLoaded = 1;
}

void ModuleLoader::FreeModule(std::uint16_t header) {
  if (!UsesSoundCard(settings_.SoundDevice)) return;
  Memory& memory = machine_.memory();
  const FarPtr module{header, 0};
  // The header goes last because the other segments are read from it. A data segment of 0 marks a
  // sample for which no block was made.
  for (int i = ModuleHeader::kSamples - 1; i >= 0; --i) {
    const std::uint16_t data = memory.read16(module.plus(ModuleHeader::word_field(ModuleHeader::kSampleData, i)));
    if (data != 0) paragraphs_.FreeParagraphs(data);
  }
  paragraphs_.FreeParagraphs(memory.read16(module.plus(ModuleHeader::kPatternBlock)));
  paragraphs_.FreeParagraphs(header);
}

// The caller makes sure that `bytes` fits in the paragraphs: the header block has 26 * 16 = 416
// bytes and clears 410. Entries that a 15-sample file never fills read as 0 because of this.
std::uint16_t ModuleLoader::new_zeroed_block(std::uint16_t paragraphs, std::uint16_t bytes) {
  const std::uint16_t segment = paragraphs_.AllocParagraphs(paragraphs);
  if (bytes > 0) std::ranges::fill(machine_.memory().write_span(FarPtr{segment, 0}, bytes), 0);
  return segment;
}

int ModuleLoader::sample_count() {
  bank_.BankSeek(kSignatureAt);
  // Zeroed first, so that a file too short to hold a signature matches none of them and counts as
  // one with 15 samples.
  std::array<std::uint8_t, 4> signature{};
  bank_.BankRead(signature);
  const std::string_view read(reinterpret_cast<const char*>(signature.data()), signature.size());
  const bool known = std::ranges::find(kSignatures, read) != kSignatures.end();
  return known ? ModuleHeader::kSamples : 15;
}

ModuleLoader::PackedSizes ModuleLoader::read_sample_headers(FarPtr header, int samples) {
  Memory& memory = machine_.memory();
  PackedSizes packed{};
  bank_.BankSeek(kSampleHeadersAt);
  for (int i = 0; i < samples; ++i) {
    bank_.BankSkip(kSampleNameBytes);
    std::array<std::uint8_t, kSampleFieldBytes> fields{};
    bank_.BankRead(fields);
    const std::uint16_t full_length = words_to_bytes(load_u16be(fields, 0));
    const std::uint16_t length = std::min(full_length, kMaxSampleBytes);
    const std::uint16_t loop_start = words_to_bytes(load_u16be(fields, 4));
    const std::uint16_t loop_length = kept_loop_length(length, loop_start, words_to_bytes(load_u16be(fields, 6)));
    // Half the uncut length, as a packed byte holds two samples. With 65534 bytes the kept length
    // is 65502, but 32767 packed bytes still have to be passed before the next sample starts.
    packed[static_cast<std::size_t>(i)] = full_length / 2;
    memory.write16(header.plus(ModuleHeader::word_field(ModuleHeader::kSampleLength, i)), length);
    memory.write16(header.plus(ModuleHeader::word_field(ModuleHeader::kLoopStart, i)), loop_start);
    memory.write16(header.plus(ModuleHeader::word_field(ModuleHeader::kLoopLength, i)), loop_length);
    memory.write8(header.plus(static_cast<std::uint16_t>(ModuleHeader::kVolume + i)), std::min(fields[3], kMaxVolume));
  }
  return packed;
}

// Returns the number of patterns the file stores: one more than the highest
// that the song plays.
std::uint16_t ModuleLoader::read_order(FarPtr header) {
  std::array<std::uint8_t, 1> song_length{};
  std::array<std::uint8_t, ModuleHeader::kOrderEntries> order{};
  bank_.BankRead(song_length);
  bank_.BankSkip(kRestartByte);
  bank_.BankRead(order);
  // At least 1, so the search for the highest pattern below has an entry to look at. Entries past
  // the song length are stored but do not count: length 2 with entries 0 and 5 gives 6 patterns,
  // whatever follows.
  const std::uint8_t length = std::clamp<std::uint8_t>(song_length[0], 1, kMaxSongLength);
  Memory& memory = machine_.memory();
  memory.write8(header.plus(ModuleHeader::kSongLength), length);
  memory.copy_in(header.plus(ModuleHeader::kOrderTable), order);
  const std::uint8_t highest = *std::max_element(order.begin(), order.begin() + length);
  return static_cast<std::uint16_t>(highest + 1);
}

void ModuleLoader::read_patterns(FarPtr header, std::uint16_t patterns) {
  // With at most 63 patterns this is 64512, which still fits 16 bits.
  const auto bytes = static_cast<std::uint16_t>(patterns * kPatternBytes);
  const std::uint16_t segment = new_zeroed_block(static_cast<std::uint16_t>(patterns * kPatternParagraphs), bytes);
  machine_.memory().write16(header.plus(ModuleHeader::kPatternBlock), segment);
  bank_.BankRead(FarPtr{segment, 0}, bytes);
  const std::span<std::uint8_t> cells = machine_.memory().write_span(FarPtr{segment, 0}, bytes);
  // Cells that the file did not fill are converted too: their period 0 becomes kNoNote, whereas a
  // note byte left at 0 would play note 0.
  for (std::size_t at = 0; at < cells.size(); at += PatternCell::kBytes) {
    convert_cell(cells.subspan(at, PatternCell::kBytes));
  }
}

void ModuleLoader::read_samples(FarPtr header, const PackedSizes& packed, bool halve) {
  Memory& memory = machine_.memory();
  for (int i = 0; i < ModuleHeader::kSamples; ++i) {
    const std::uint16_t length = memory.read16(header.plus(ModuleHeader::word_field(ModuleHeader::kSampleLength, i)));
    if (length == 0) continue;
    // The division drops the remainder and the added paragraph covers it: 40 bytes take 3
    // paragraphs, 48 bytes.
    const std::uint16_t segment = new_zeroed_block(static_cast<std::uint16_t>(length / 16 + 1), length);
    memory.write16(header.plus(ModuleHeader::word_field(ModuleHeader::kSampleData, i)), segment);
    read_sample(segment, length, halve);
    // Passes what the length limit cut off, at most 32767 - 32751 = 16 bytes and usually 0, so the
    // cast loses nothing.
    bank_.BankSkip(static_cast<std::int16_t>(packed[static_cast<std::size_t>(i)] - length / 2));
  }
}

// Expands in place from the last packed byte down, so that no packed byte is
// overwritten before it is read.
void ModuleLoader::read_sample(std::uint16_t segment, std::uint16_t length, bool halve) {
  const std::uint16_t packed = length / 2;
  bank_.BankRead(FarPtr{segment, 0}, packed);
  const std::span<std::uint8_t> data = machine_.memory().write_span(FarPtr{segment, 0}, length);
  for (std::size_t j = packed; j-- > 0;) {
    // Copied out first, since for j = 0 the write goes to the very byte being read. Each nibble
    // lands in the high half, where its top bit is the sign: 0x7F gives 0x70 (112) and 0xF0 (-16).
    const std::uint8_t b = data[j];
    data[2 * j] = b & 0xF0;
    data[2 * j + 1] = static_cast<std::uint8_t>(b << 4);
  }
  if (!halve) return;
  // The division has to be signed: 0xF0 is -16 and becomes -8, while an unsigned half would be
  // 0x78, a loud positive value.
  for (std::uint8_t& s : data) s = static_cast<std::uint8_t>(static_cast<std::int8_t>(s) / 2);
}

}  // namespace trelk
