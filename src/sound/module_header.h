#pragma once
// The packed module as the loader leaves it in the machine's memory, and the
// tables that the loader and the player share.
//
// ModuleHeader, one paragraph block of 26 paragraphs, little-endian words in
// this order: the pattern block's segment; for each of 31 samples its data
// block's segment (0: no data), its length, loop start and loop length in
// bytes (loop length 0: no loop); 31 volume bytes (0..64); the song length
// (1..128); the order table of 128 pattern numbers.
//
// The pattern block holds the patterns back to back, 1024 bytes each: 64
// rows of 16 bytes, 4 bytes a channel, each a PatternCell.
#include <array>
#include <cstdint>

namespace trelk {

struct ModuleHeader {
  static constexpr int kSamples = 31;
  static constexpr std::uint16_t kParagraphs = 26;
  static constexpr std::uint16_t kClearedBytes = 410;

  static constexpr std::uint16_t kPatternBlock = 0;
  static constexpr std::uint16_t kSampleData = 2;
  static constexpr std::uint16_t kSampleLength = kSampleData + 2 * kSamples;
  static constexpr std::uint16_t kLoopStart = kSampleLength + 2 * kSamples;
  static constexpr std::uint16_t kLoopLength = kLoopStart + 2 * kSamples;
  static constexpr std::uint16_t kVolume = kLoopLength + 2 * kSamples;
  static constexpr std::uint16_t kSongLength = kVolume + kSamples;
  static constexpr std::uint16_t kOrderTable = kSongLength + 1;
  static constexpr std::uint16_t kOrderEntries = 128;

  // The offset of sample i's (0..30) entry in one of the word fields.
  static constexpr std::uint16_t word_field(std::uint16_t field, int i) {
    return static_cast<std::uint16_t>(field + 2 * i);
  }
};
static_assert(ModuleHeader::kOrderTable + ModuleHeader::kOrderEntries == ModuleHeader::kClearedBytes);

struct PatternCell {
  static constexpr std::uint8_t kNoNote = 0x7F;
  static constexpr std::uint16_t kBytes = 4;
  // Byte offsets in a converted cell.
  static constexpr int kNote = 0;       // signed -12..23, or kNoNote
  static constexpr int kSample = 1;     // 0: none
  static constexpr int kEffect = 2;     // 0..15
  static constexpr int kParameter = 3;  // 0..255
};

inline constexpr std::uint16_t kChannels = 4;
inline constexpr std::uint16_t kRowBytes = kChannels * PatternCell::kBytes;
inline constexpr std::uint16_t kPatternRows = 64;
inline constexpr std::uint16_t kPatternBytes = kPatternRows * kRowBytes;

inline constexpr int kLowestNote = -12;
inline constexpr int kHighestNote = 23;
inline constexpr int kNotes = kHighestNote - kLowestNote + 1;

// The three octaves' periods without finetune, ascending, so that entry m is
// the period of note 23 - m and the loader can bisect it.
inline constexpr std::array<std::uint16_t, kNotes> PeriodTable = {
    113, 120, 127, 135, 143, 151, 160, 170, 180, 190, 202, 214,  // notes 23..12
    226, 240, 254, 269, 285, 302, 320, 339, 360, 381, 404, 428,  // notes 11..0
    453, 480, 508, 538, 570, 604, 640, 678, 720, 762, 808, 856,  // notes -1..-12
};

// The note of a period by bisection over PeriodTable; kNoNote for 0 and for a
// period that is not exactly in the table (finetuned or outside the octaves).
constexpr std::uint8_t NoteOfPeriod(std::uint16_t period) {
  if (period == 0) return PatternCell::kNoNote;
  int low = 0;
  int high = kNotes - 1;
  while (high >= low) {
    const int middle = (low + high) / 2;
    if (period > PeriodTable[static_cast<std::size_t>(middle)]) {
      low = middle + 1;
    } else if (period < PeriodTable[static_cast<std::size_t>(middle)]) {
      high = middle - 1;
    } else {
      return static_cast<std::uint8_t>(kHighestNote - middle);
    }
  }
  return PatternCell::kNoNote;
}

constexpr bool IsNote(int note) { return note >= kLowestNote && note <= kHighestNote; }
constexpr std::uint16_t NotePeriod(int note) { return PeriodTable[static_cast<std::size_t>(kHighestNote - note)]; }

}  // namespace trelk
