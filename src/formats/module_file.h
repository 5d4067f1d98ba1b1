#pragma once
// Module files on the host, for the music tools and the tests: a 4-channel
// tracker module with 8-bit samples, or the packed form that the loader
// reads, whose samples take 4 bits each (high nibble first). The two differ
// only in the sample data and in how many patterns are stored: a tracker
// file holds one more than the highest entry of the whole order table, a
// packed file one more than the highest entry that the song plays, as the
// loader counts them (it holds the first ModuleLoader::kMaxPatterns).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelk::modfile {

enum class Form { kTracker, kPacked };

inline constexpr std::size_t kTitleBytes = 20;
inline constexpr std::size_t kNameBytes = 22;
inline constexpr std::size_t kSignatureAt = 1080;
inline constexpr std::size_t kCellBytes = 4;

struct Sample {
  std::string name;  // up to 22 characters
  std::uint8_t finetune = 0;
  std::uint8_t volume = 64;
  std::uint16_t loop_start = 0;   // in words
  std::uint16_t loop_length = 1;  // in words; 1 (or 0) does not loop
  std::vector<std::int8_t> data;  // an even number of samples, at most 2 x 65535
};

struct Module {
  std::string title;               // up to 20 characters
  std::string signature = "M.K.";  // empty: a 15-sample file
  std::vector<Sample> samples;     // 31, or 15 without a signature
  std::uint8_t song_length = 1;
  std::uint8_t restart = 0;
  std::array<std::uint8_t, 128> order{};
  std::vector<std::array<std::uint8_t, 1024>> patterns;  // cells as the file stores them

  std::size_t sample_slots() const { return signature.empty() ? 15 : 31; }
};

// A pattern cell as the file stores it.
std::array<std::uint8_t, kCellBytes> EncodeCell(std::uint8_t sample, std::uint16_t period, std::uint8_t effect,
                                                std::uint8_t parameter);
struct Cell {
  std::uint8_t sample;
  std::uint16_t period;
  std::uint8_t effect;
  std::uint8_t parameter;
};
Cell DecodeCell(std::span<const std::uint8_t> cell);

// The number of patterns that a file of `form` stores for this order table.
std::size_t StoredPatterns(const Module& module, Form form);

// Reads a whole file. On bad or damaged input (too short for its headers and
// patterns, or its sample data cut short) returns nothing and says why.
std::optional<Module> Parse(std::span<const std::uint8_t> bytes, Form form, std::string& error);
// Writes the file; packing rounds each sample to the nearest 4-bit value,
// ties upward, saturating at +7 x 16. Missing samples are written empty and
// the patterns not stored for `form` are left out.
std::vector<std::uint8_t> Serialize(const Module& module, Form form);

// The 4-bit value nearest an 8-bit sample, as the low nibble.
std::uint8_t PackNibble(std::int8_t sample);

}  // namespace trelk::modfile
