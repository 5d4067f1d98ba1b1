/*
 * Builds small modules, packs them into a bank, loads them through the loader and checks what then
 * stands in the emulated memory. The rig holds the machine, the loader and the segment of the
 * loaded header; the reader below follows that header to the pattern block and the sample blocks.
 * A test therefore has to load before it makes a reader, and must keep the rig for as long as it
 * reads. Expected words are little-endian, so bytes 70 F0 read as 0xF070. Other tests cover the
 * cases where nothing is loaded and the return of the memory to the heap.
 */
#include "sound/module_loader.h"

#include <gtest/gtest.h>

#include "platform/program_exit.h"
#include "support/sound_rig.h"

namespace trelk {
namespace {

using testing::cell;
using testing::module_of;
using testing::nibbles;
using testing::SoundRig;

// A view of a loaded module. The header stores patterns and samples as bare segments, so each
// block starts at offset 0.
struct Read {
  Memory& memory;
  FarPtr header;
  std::uint16_t word(std::uint16_t field, int i) {
    return memory.read16(header.plus(ModuleHeader::word_field(field, i)));
  }
  std::uint8_t volume(int i) {
    return memory.read8(header.plus(static_cast<std::uint16_t>(ModuleHeader::kVolume + i)));
  }
  std::uint8_t song_length() { return memory.read8(header.plus(ModuleHeader::kSongLength)); }
  FarPtr patterns() { return {memory.read16(header.plus(ModuleHeader::kPatternBlock)), 0}; }
  FarPtr sample(int i) { return {word(ModuleHeader::kSampleData, i), 0}; }
  // The size is taken from the word at offset 14 of the paragraph before the block, and it counts
  // that paragraph too: six patterns give 6160 - 16 = 6144. For 64 patterns the sum would be
  // 65552, which no longer fits in 16 bits.
  std::uint16_t block_bytes(FarPtr block) {
    return static_cast<std::uint16_t>(memory.read16({static_cast<std::uint16_t>(block.segment - 1), 14}) - 16);
  }
};

// The header's segment is copied here, so a reader made before load() would look at the wrong
// place.
Read read(SoundRig& rig) { return {rig.machine.memory(), {rig.header, 0}}; }

// Loop start and length are in words, as in the file; a length of 1 means no loop.
modfile::Sample sample_of(std::vector<std::int8_t> data, std::uint16_t loop_start = 0, std::uint16_t loop_length = 1,
                          std::uint8_t volume = 64) {
  modfile::Sample s;
  s.data = std::move(data);
  s.loop_start = loop_start;
  s.loop_length = loop_length;
  s.volume = volume;
  return s;
}

TEST(LoadModule, OpensTheMemberWithThePackedExtension) {
  SoundRig rig(module_of({sample_of(nibbles({7, 1}))}));
  rig.load();
  EXPECT_EQ(rig.loader.ModuleLoaded, 1);
  EXPECT_NE(rig.header, 0);

  SoundRig wrong_name(std::vector<std::uint8_t>{});
  // The bank holds a valid packed module, but under another extension, so only the name can make
  // the load fail.
  wrong_name.dir.write("trelk.-0", testing::bank_bytes(
                                       {{"HISCORE.MOD", modfile::Serialize(module_of({}), modfile::Form::kPacked)}}));
  EXPECT_THROW(wrong_name.load(), ProgramExit);
  EXPECT_EQ(wrong_name.loader.ModuleLoaded, 0);
}

TEST(LoadModule, DoesNothingWithoutTheSoundCard) {
  for (const std::uint8_t device : {0, 1, 4}) {
    SoundRig rig(std::vector<std::uint8_t>{},
                 testing::card_settings(device));  // no bank: opening it would end the program
    // An unchanged heap mark shows that nothing was allocated, and the made-up header value that
    // load() did not write to it.
    const FarPtr mark = rig.machine.run_time().mark();
    rig.header = 0x1234;
    rig.load();
    EXPECT_EQ(rig.header, 0x1234) << int{device};
    EXPECT_EQ(rig.loader.ModuleLoaded, 0) << int{device};
    EXPECT_EQ(rig.machine.run_time().mark(), mark) << int{device};
    // No block was ever allocated at this segment, so the call has to leave the heap alone for
    // these devices.
    rig.loader.FreeModule(0x1234);
  }
}

// The signature at 1080 decides between 31 and 15 sample headers, and so
// where the patterns start.
TEST(ReadModule, SignatureGivesThirtyOneSamplesOtherwiseFifteen) {
  for (const char* signature : {"M.K.", "FLT4", "FLT8", ""}) {
    modfile::Module module = module_of({sample_of(nibbles({1, 2, 3, 4}))}, {{cell(1, 428, 0xC, 0x20)}});
    module.signature = signature;
    module.samples.resize(module.sample_slots());
    // Only the last slot tells the two layouts apart: with the wrong number of headers its length,
    // its data and the patterns would all be read from the wrong place.
    module.samples.back() = sample_of(nibbles({5, 6}));
    SoundRig rig(module);
    rig.load();
    Read r = read(rig);
    const int last = static_cast<int>(module.sample_slots()) - 1;
    EXPECT_EQ(r.word(ModuleHeader::kSampleLength, last), 2) << signature;
    EXPECT_EQ(r.memory.read8(r.sample(last)), 0x50) << signature;
    EXPECT_EQ(r.memory.read32(r.patterns()), 0x200C'0100u) << signature << ": note 0, sample 1, C20";
    // The header in memory has room for 31 samples in either case, so the slots that a 15-sample
    // file lacks must read as empty.
    if (last == 14) {
      EXPECT_EQ(r.word(ModuleHeader::kSampleLength, 30), 0);
    }
  }
}

TEST(ReadModule, SampleFieldsInBytesWithShortLoopsDroppedAndLoopsCutAtTheEnd) {
  struct Case {
    const char* what;
    std::uint16_t length_words, loop_start_words, loop_length_words;
    std::uint8_t volume;
    std::uint16_t loop_start, loop_length;  // stored, in bytes
    std::uint8_t stored_volume;
  };
  // The file counts in words and the header in bytes. A 9-word loop (18 bytes) is dropped though
  // its start is kept, and one of 10 words (20 bytes) stays. A loop from word 30 in a sample of 40
  // words is cut to 80 - 60 = 20 bytes.
  const Case cases[] = {
      {"9-word loop", 40, 2, 9, 30, 4, 0, 30},
      {"10-word loop", 40, 2, 10, 64, 4, 20, 64},
      {"no-loop value 1", 40, 0, 1, 10, 0, 0, 10},
      {"loop past the end", 40, 30, 20, 64, 60, 20, 64},
      {"loop start at the end", 40, 40, 10, 64, 80, 0, 64},
      {"volume above 64", 40, 0, 10, 200, 0, 20, 64},
  };
  for (const Case& c : cases) {
    modfile::Sample s =
        sample_of(std::vector<std::int8_t>(c.length_words * 2u), c.loop_start_words, c.loop_length_words, c.volume);
    SoundRig rig(module_of({s}));
    rig.load();
    Read r = read(rig);
    EXPECT_EQ(r.word(ModuleHeader::kSampleLength, 0), c.length_words * 2) << c.what;
    EXPECT_EQ(r.word(ModuleHeader::kLoopStart, 0), c.loop_start) << c.what;
    EXPECT_EQ(r.word(ModuleHeader::kLoopLength, 0), c.loop_length) << c.what;
    EXPECT_EQ(r.volume(0), c.stored_volume) << c.what;
  }
}

TEST(ReadModule, CellsBecomeNotesByTheirExactPeriod) {
  struct Case {
    std::array<std::uint8_t, 4> file;
    std::array<std::uint8_t, 4> converted;
  };
  // A converted cell is note, sample, effect, parameter. Period 428 is note 0, and a period that
  // matches no note exactly, such as 430, gives 0x7F. In 11 AC 3A 08 the sample number is split:
  // the high nibbles of bytes 0 and 2 give 0x13, and the twelve bits between them are the period,
  // 0x1AC = 428.
  const Case cases[] = {
      {cell(1, 856), {0xF4, 1, 0, 0}},  // note -12
      {cell(1, 428), {0x00, 1, 0, 0}},
      {cell(1, 113), {23, 1, 0, 0}},
      {cell(1, 430), {0x7F, 1, 0, 0}},
      {cell(0, 0, 0xF, 3), {0x7F, 0, 0xF, 3}},
      {{0x11, 0xAC, 0x3A, 0x08}, {0x00, 0x13, 0x0A, 0x08}},
      {{0x1D, 0x5C, 0x2A, 0x08}, {0x7F, 0x12, 0x0A, 0x08}},  // period 3420
  };
  modfile::Module module = module_of({});
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    std::copy(cases[k].file.begin(), cases[k].file.end(),
              module.patterns[0].begin() + static_cast<std::ptrdiff_t>(k * 4));
  }
  SoundRig rig(module);
  rig.load();
  Read r = read(rig);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    std::array<std::uint8_t, 4> got{};
    r.memory.copy_out(r.patterns().plus(static_cast<std::uint16_t>(k * 4)), got);
    EXPECT_EQ(got, cases[k].converted) << "cell " << k;
  }
}

// Song length 3 over the order 0, 5, 2, 9: pattern 9 is never read, so six
// patterns stand between the headers and the samples.
TEST(ReadModule, PatternsUpToTheHighestThatThePlayedEntriesName) {
  modfile::Module module = module_of({sample_of(nibbles({7, 0xF}))});
  module.song_length = 3;
  module.order[0] = 0;
  module.order[1] = 5;
  module.order[2] = 2;
  module.order[3] = 9;
  module.patterns.resize(6);
  // The high nibble of a cell's first byte is the high half of the sample number. The mark shows
  // that pattern 5 itself was loaded, and not just space for it.
  module.patterns[5][0] = 0x10;  // sample 16, no note
  module.patterns[5][2] = 0x00;
  std::vector<std::uint8_t> file = modfile::Serialize(module, modfile::Form::kPacked);
  SoundRig rig(file);
  rig.load();
  Read r = read(rig);
  EXPECT_EQ(r.block_bytes(r.patterns()), 6 * 1024);
  EXPECT_EQ(r.memory.read8(r.patterns().plus(5 * 1024 + 1)), 0x10);
  EXPECT_EQ(r.memory.read16(r.sample(0)), 0xF070);
  EXPECT_EQ(r.song_length(), 3);
}

// The patterns beyond those held are passed over: the samples behind them are
// read from their own place.
TEST(ReadModule, SongLengthAndPatternCountStayInTheirRanges) {
  struct Case {
    std::uint8_t song_length;
    std::uint8_t highest_pattern;
    std::uint8_t stored_length;
    std::uint16_t patterns;
  };
  // Song length is held to 1..128 and the patterns to 63. Pattern 62 is the highest that is kept,
  // so naming 63, 69 or 255 stores 63 patterns all the same.
  const Case cases[] = {{0, 0, 1, 1},   {200, 3, 128, 4}, {1, 62, 1, 63},
                        {1, 63, 1, 63}, {1, 69, 1, 63},   {1, 255, 1, 63}};
  for (const Case& c : cases) {
    modfile::Module module = module_of({sample_of(nibbles({7, 0xF, 1, 2}))});
    module.song_length = c.song_length;
    module.order[0] = c.highest_pattern;
    const std::vector<std::uint8_t> file = modfile::Serialize(module, modfile::Form::kPacked);
    // Makes sure that the file really holds every pattern up to the highest named, with the two
    // packed sample bytes behind them. Otherwise the check of the sample below would not show that
    // the surplus patterns were skipped.
    ASSERT_EQ(file.size(), 1084u + (c.highest_pattern + 1u) * 1024u + 2u) << int{c.highest_pattern};
    SoundRig rig(file);
    rig.load();
    Read r = read(rig);
    EXPECT_EQ(r.song_length(), c.stored_length) << int{c.song_length};
    EXPECT_EQ(r.block_bytes(r.patterns()), c.patterns * 1024) << int{c.highest_pattern};
    EXPECT_EQ(r.memory.read32(r.sample(0)), 0x2010'F070u) << int{c.highest_pattern};
  }
}

TEST(ReadModule, PackedByteGivesTwoSamplesHalvedOnRequest) {
  for (const bool halve : {false, true}) {
    modfile::Module module = module_of({sample_of(nibbles({7, -1, -8, 1}))});
    SoundRig rig(module);
    rig.load(halve);
    Read r = read(rig);
    std::array<std::uint8_t, 4> data{};
    r.memory.copy_out(r.sample(0), data);
    // Each nibble becomes the high half of a signed byte, and halving keeps the sign: -1 gives
    // 0xF0 (-16), halved 0xF8 (-8), and -8 gives 0x80, halved 0xC0.
    const std::array<std::uint8_t, 4> expected = halve ? std::array<std::uint8_t, 4>{0x38, 0xF8, 0xC0, 0x08}
                                                       : std::array<std::uint8_t, 4>{0x70, 0xF0, 0x80, 0x10};
    EXPECT_EQ(data, expected) << halve;
  }
}

// A sample longer than a block can hold keeps what fits, and the rest of its
// data is passed over so that the next sample is read from its own place.
TEST(ReadModule, ASampleTooLongForABlockIsCutAndTheNextReadInPlace) {
  modfile::Module module = module_of({sample_of(std::vector<std::int8_t>(65534, 0x10)), sample_of(nibbles({7, -8}))});
  SoundRig rig(module);
  rig.load();
  Read r = read(rig);
  EXPECT_EQ(r.word(ModuleHeader::kSampleLength, 0), ModuleLoader::kMaxSampleBytes);
  EXPECT_GE(r.block_bytes(r.sample(0)), ModuleLoader::kMaxSampleBytes);
  EXPECT_EQ(r.memory.read8(r.sample(0).plus(ModuleLoader::kMaxSampleBytes - 1)), 0x10);
  // Starting even one byte off in the file would give other values than 70 80 here.
  EXPECT_EQ(r.memory.read16(r.sample(1)), 0x8070);
}

// A file cut short leaves silence where it ends, never what the heap held.
TEST(ReadModule, WhatAShortFileDoesNotFillIsZero) {
  modfile::Module module = module_of({sample_of(std::vector<std::int8_t>(64, 0x70))}, {{cell(1, 428)}});
  module.song_length = 2;
  module.order[1] = 1;
  module.patterns.resize(2);
  std::vector<std::uint8_t> file = modfile::Serialize(module, modfile::Form::kPacked);
  file.resize(1084 + 1024 + 100);  // half of pattern 1 and none of the sample
  SoundRig rig(file);
  // Dirties the heap and gives it back, so that the loader's blocks come from memory full of 0x55.
  // On a fresh heap the zeros could be there by chance.
  const FarPtr dirt = rig.machine.run_time().get_mem(60000);
  std::ranges::fill(rig.machine.memory().write_span(dirt, 60000), 0x55);
  rig.machine.run_time().free_mem(dirt, 60000);
  rig.load();
  Read r = read(rig);
  EXPECT_EQ(r.memory.read32(r.patterns()), 0x0000'0100u);
  // Offset 200 of pattern 1 lies past the 100 bytes that the file still has. The missing cell is
  // converted like one of zeros, and period 0 gives the note 0x7F.
  EXPECT_EQ(r.memory.read32(r.patterns().plus(1024 + 200)), 0x0000'007Fu) << "an empty cell";
  const auto data = r.memory.read_span(r.sample(0), 64);
  EXPECT_TRUE(std::ranges::all_of(data, [](std::uint8_t b) { return b == 0; }));
}

TEST(FreeModule, GivesBackEveryBlock) {
  // The empty sample in the middle checks that freeing copes with a slot that has no data between
  // two that do.
  modfile::Module module = module_of({sample_of(nibbles({1, 2})), {}, sample_of(std::vector<std::int8_t>(3000))});
  SoundRig rig(module);
  const std::uint32_t before = rig.machine.run_time().mem_avail();
  rig.load();
  // The third sample alone takes 3000 bytes, so this proves that there is something to give back
  // before the exact comparison below.
  EXPECT_LT(rig.machine.run_time().mem_avail(), before - 3000);
  rig.loader.FreeModule(rig.header);
  EXPECT_EQ(rig.machine.run_time().mem_avail(), before);
}

}  // namespace
}  // namespace trelk
