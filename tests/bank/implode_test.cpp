#include "formats/implode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bank/explode.h"
#include "bank/packed_codes.h"
#include "sample_data.h"
#include "token_reader.h"

namespace trelk::bank {
namespace {

struct Setting {
  ImplodeOptions options;
  std::size_t window;
  std::string name;
};

std::vector<Setting> Settings() {
  std::vector<Setting> settings;
  for (const auto mode : {LiteralMode::kBinary, LiteralMode::kAscii}) {
    for (const auto dictionary : {Dictionary::k1024, Dictionary::k2048, Dictionary::k4096}) {
      const std::size_t window = std::size_t{64} << static_cast<unsigned>(dictionary);
      settings.push_back(
          {{mode, dictionary}, window, (mode == LiteralMode::kAscii ? "ascii/" : "binary/") + std::to_string(window)});
    }
  }
  return settings;
}

// Every sample in every mode and window: both readers give the input back, and every copy
// keeps to the limits that all decoders accept.
TEST(Implode, RoundTripsEverySampleInEverySetting) {
  for (const auto& sample : testing::Samples()) {
    for (const auto& setting : Settings()) {
      const std::string row = sample.name + " " + setting.name;
      const auto packed = Implode(sample.bytes, setting.options);
      ASSERT_GE(packed.size(), 4u) << row;
      EXPECT_EQ(packed[0], static_cast<std::uint8_t>(setting.options.mode)) << row;
      EXPECT_EQ(packed[1], static_cast<std::uint8_t>(setting.options.dictionary)) << row;

      std::vector<std::uint8_t> out;
      ASSERT_EQ(Explode(packed, out), ExplodeResult::kDone) << row;
      ASSERT_EQ(out, sample.bytes) << row;

      const auto tokens = testing::ReadTokens(packed);
      ASSERT_EQ(tokens.result, ExplodeResult::kDone) << row;
      ASSERT_EQ(tokens.output, sample.bytes) << row;
      for (const auto& token : tokens.tokens) {
        if (token.length == 0) continue;
        ASSERT_LE(token.length, kImplodeMaxCopy) << row;
        ASSERT_LE(token.distance, token.length == 2 ? 256u : setting.window) << row;
      }
    }
  }
}

// Few symbols give deep trees and long matches that run into the end of the input, where
// the match finder has to stop trusting what its trees imply.
TEST(Implode, RoundTripsShortRepetitiveInputs) {
  std::mt19937 random{11};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> input(random() % 700);
    const unsigned symbols = 1 + random() % 3;
    for (auto& byte : input) byte = static_cast<std::uint8_t>('a' + random() % symbols);
    if (round % 2 == 0 && input.size() > 200) std::copy_n(input.begin(), 150, input.end() - 150);
    const auto packed = Implode(input, {LiteralMode::kBinary, Dictionary::k1024});
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Explode(packed, out), ExplodeResult::kDone) << "round " << round;
    ASSERT_EQ(out, input) << "round " << round;
  }
}

// A run whose byte last ran 2300 runs back, beyond the window, while runs of other bytes
// fill the window: only a run of its own byte may be its source.
TEST(Implode, TakesRunsOnlyFromRunsOfTheirOwnByte) {
  std::mt19937 random{3};
  std::vector<std::uint8_t> input(6, 'X');
  for (int run = 0; run < 2300; ++run) {
    const auto byte = static_cast<std::uint8_t>(random() % 255);
    input.insert(input.end(), 8, byte == 'X' ? 0xFF : byte);
  }
  input.insert(input.end(), 6, 'X');
  for (const auto& setting : Settings()) {
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Explode(Implode(input, setting.options), out), ExplodeResult::kDone) << setting.name;
    EXPECT_EQ(out, input) << setting.name;
  }
}

TEST(Implode, EndsWithTheEndCodeAndNothingAfterIt) {
  EXPECT_EQ(Implode({}, {}), (std::vector<std::uint8_t>{0x00, 0x06, 0x01, 0xFF}));
  const std::vector<std::uint8_t> a{'A'};
  EXPECT_EQ(Implode(a, {LiteralMode::kBinary, Dictionary::k1024}),
            (std::vector<std::uint8_t>{0x00, 0x04, 0x82, 0x02, 0xFE, 0x01}));
}

// Binary data and text are searched in different ways; both reach as far.
TEST(Implode, ReachesBackAWholeWindow) {
  for (const auto& setting : Settings()) {
    auto text = testing::Text(setting.window, static_cast<std::uint32_t>(setting.window));
    text.insert(text.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(setting.window / 2));
    for (const auto& input : {testing::RepeatAt(setting.window), text}) {
      const auto tokens = testing::ReadTokens(Implode(input, setting.options));
      bool reached = false;
      for (const auto& token : tokens.tokens) reached = reached || token.distance == setting.window;
      EXPECT_TRUE(reached) << setting.name << (input == text ? ", text" : ", binary");
    }
  }
}

// A pair that comes again `distance` bytes later, and no other pair that repeats: a
// length-2 copy of it is cheaper than its two literals in every setting, but only
// 256 bytes back is in its reach.
TEST(Implode, TakesALengthTwoCopyExactlyAsFarAsItReaches) {
  for (const std::size_t distance : {std::size_t{256}, std::size_t{257}}) {
    std::vector<std::uint8_t> input = {0xFE, 0xFF};
    for (std::size_t i = 0; i + 2 < distance; ++i) input.push_back(static_cast<std::uint8_t>(i % 254));
    input.insert(input.end(), {0xFE, 0xFF});
    for (const auto& setting : Settings()) {
      const auto packed = Implode(input, setting.options);
      const auto tokens = testing::ReadTokens(packed);
      EXPECT_EQ(tokens.output, input) << setting.name << " at " << distance;
      std::vector<std::pair<unsigned, unsigned>> copies;
      for (const auto& token : tokens.tokens) {
        if (token.length != 0) copies.emplace_back(token.length, token.distance);
      }
      const auto expected = distance <= kMaxLength2Distance ? std::vector<std::pair<unsigned, unsigned>>{{2, 256}}
                                                            : std::vector<std::pair<unsigned, unsigned>>{};
      EXPECT_EQ(copies, expected) << setting.name << " at " << distance;
    }
  }
}

// Bits of the shortest stream of `input` in binary mode with a 1 KiB window, found the
// plain way: from the end back, every copy of every length at every distance. The
// lengths of the matches at all distances are kept as the position steps back.
std::size_t ShortestStreamBytes(const std::vector<std::uint8_t>& input) {
  constexpr unsigned kLowBits = 4;
  constexpr std::size_t kWindow = std::size_t{64} << kLowBits;
  const auto copy_bits = [](unsigned length, std::size_t distance) {
    const unsigned symbol = LengthSymbol(length);
    const unsigned low_bits = length == 2 ? kLength2LowBits : kLowBits;
    return 1 + kLengthCodes[symbol].length + kLengthExtraBits[symbol] +
           kDistanceCodes[(distance - 1) >> low_bits].length + low_bits;
  };
  const std::size_t size = input.size();
  std::vector<std::size_t> best(size + 1, 0);
  std::vector<unsigned> match(kWindow + 1, 0);  // at each distance, from the position on
  for (std::size_t at = size; at-- > 0;) {
    best[at] = 9 + best[at + 1];
    unsigned longest = 1;
    for (std::size_t distance = 1; distance <= std::min(at, kWindow); ++distance) {
      match[distance] = input[at] == input[at - distance] ? std::min(match[distance] + 1, kImplodeMaxCopy) : 0;
      const unsigned reach = std::min<unsigned>(match[distance], static_cast<unsigned>(size - at));
      // The nearest distance gives each length: distance codes never shorten farther back.
      for (unsigned length = longest + 1; length <= reach; ++length) {
        if (length == 2 && distance > kMaxLength2Distance) continue;
        best[at] = std::min(best[at], copy_bits(length, distance) + best[at + length]);
      }
      longest = std::max(longest, reach);
    }
  }
  const std::size_t end_bits = 1 + kLengthCodes[15].length + kLengthExtraBits[15];
  return (16 + best[0] + end_bits + 7) / 8;
}

std::vector<std::uint8_t> FewSymbols(std::size_t size, unsigned symbols) {
  std::mt19937 random{size};
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>('0' + random() % symbols);
  return bytes;
}

// The parse leaves some copies out to save time; the stream stays within a hair of the
// shortest there is.
TEST(Implode, StaysWithinAHairOfTheShortestStream) {
  const std::vector<std::uint8_t> picture = testing::Picture(320, 200);
  const struct {
    const char* name;
    std::vector<std::uint8_t> input;
  } rows[] = {
      {"text", testing::Text(6000, 7)},
      {"picture", std::vector<std::uint8_t>(picture.begin() + 20000, picture.begin() + 26000)},
      {"random", testing::RandomBytes(3000, 3)},
      // A small input has small tables, where pairs share slots; with 40 symbols many
      // pairs come again and few longer strings do.
      {"short text", testing::Text(400, 5)},
      {"short, 40 symbols", FewSymbols(400, 40)},
  };
  for (const auto& row : rows) {
    const std::size_t shortest = ShortestStreamBytes(row.input);
    const std::size_t ours = Implode(row.input, {LiteralMode::kBinary, Dictionary::k1024}).size();
    EXPECT_GE(ours, shortest) << row.name;
    EXPECT_LE(ours, shortest + shortest / 500) << row.name;
  }
}

TEST(Implode, PacksRedundantDataWell) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> input;
    ImplodeOptions options;
    std::size_t most;
  };
  const Row rows[] = {
      {"5000 zeros", std::vector<std::uint8_t>(5000, 0), {}, 40},
      {"text, ascii", testing::Text(20000, 1), {LiteralMode::kAscii, Dictionary::k4096}, 20000 * 3 / 10},
      {"picture", testing::Picture(320, 200), {}, 64000 / 4},
      {"random", testing::RandomBytes(9000, 2), {}, 9000 * 9 / 8 + 4},
  };
  for (const Row& row : rows) EXPECT_LE(Implode(row.input, row.options).size(), row.most) << row.name;
}

}  // namespace
}  // namespace trelk::bank
