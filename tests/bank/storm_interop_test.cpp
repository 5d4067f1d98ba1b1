// The packed format against an independent implementation of it: our decoder reads the
// streams it writes, and it reads ours, in every mode and window.
#include <StormLib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bank/explode.h"
#include "formats/implode.h"
#include "sample_data.h"
#include "token_reader.h"

namespace trelk::bank {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Its packer refuses room below the input's size and stores the input raw when the packed
// stream does not fit, so it gets ample room; it also refuses a null input, even an empty one.
Bytes StormImplode(Bytes input) {
  input.reserve(1);
  Bytes out(2 * input.size() + 64);
  int size = static_cast<int>(out.size());
  EXPECT_NE(SCompImplode(out.data(), &size, input.data(), static_cast<int>(input.size())), 0);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Its unpacker wants room of at least the packed size, and copies instead of unpacking when
// the room equals the packed size; one spare byte avoids both.
Bytes StormExplode(Bytes packed, std::size_t expected_size) {
  Bytes out(std::max(expected_size, packed.size()) + 1);
  int size = static_cast<int>(out.size());
  EXPECT_NE(SCompExplode(out.data(), &size, packed.data(), static_cast<int>(packed.size())), 0);
  out.resize(static_cast<std::size_t>(std::max(size, 0)));
  return out;
}

TEST(StormInterop, WeReadItsStreams) {
  for (const auto& sample : testing::Samples()) {
    const Bytes packed = StormImplode(sample.bytes);
    ASSERT_GE(packed.size(), 4u) << sample.name;
    EXPECT_EQ(packed[0], 0) << sample.name;
    Bytes out;
    EXPECT_EQ(Explode(packed, out), ExplodeResult::kDone) << sample.name;
    EXPECT_EQ(out, sample.bytes) << sample.name;
  }
}

TEST(StormInterop, ItReadsOurStreamsInEveryMode) {
  for (const auto& sample : testing::Samples()) {
    if (sample.bytes.empty()) continue;  // it refuses any stream of 4 bytes or less
    for (const auto mode : {LiteralMode::kBinary, LiteralMode::kAscii}) {
      for (const auto dictionary : {Dictionary::k1024, Dictionary::k2048, Dictionary::k4096}) {
        const std::string row = sample.name + " mode " + std::to_string(static_cast<int>(mode)) + " D " +
                                std::to_string(static_cast<int>(dictionary));
        const Bytes packed = Implode(sample.bytes, {mode, dictionary});
        EXPECT_EQ(StormExplode(packed, sample.bytes.size()), sample.bytes) << row;
      }
    }
  }
}

// Copies exactly one window back, the farthest the format reaches, which neither
// reference packer writes: it must read them.
TEST(StormInterop, ItReadsCopiesAtTheWindowLimit) {
  for (const auto dictionary : {Dictionary::k1024, Dictionary::k2048, Dictionary::k4096}) {
    const std::size_t window = std::size_t{64} << static_cast<unsigned>(dictionary);
    const Bytes input = testing::RepeatAt(window);
    const Bytes packed = Implode(input, {LiteralMode::kBinary, dictionary});
    const auto tokens = testing::ReadTokens(packed);
    ASSERT_TRUE(std::any_of(tokens.tokens.begin(), tokens.tokens.end(), [&](const testing::Token& t) {
      return t.distance == window;
    })) << window;
    EXPECT_EQ(StormExplode(packed, input.size()), input) << window;
  }
}

// Pictures of large flat areas and repeated rows, where deep trees hide the long and near
// matches: a band of one colour per four rows with a noisy pixel in fifty, and a star field.
TEST(StormInterop, OurStreamsAreNeverLargerOnFlatPictures) {
  std::uint32_t seed = 2024;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  Bytes bands;
  Bytes stars;
  for (unsigned y = 0; y < 200; ++y) {
    for (unsigned x = 0; x < 320; ++x) {
      bands.push_back(static_cast<std::uint8_t>(next() % 50 == 0 ? next() : 32 + y / 4 % 64));
      stars.push_back(static_cast<std::uint8_t>(next() % 100 == 0 ? 16 + next() % 16 : 0));
    }
  }
  for (const Bytes* picture : {&bands, &stars}) {
    const Bytes theirs = StormImplode(*picture);
    const Bytes ours = Implode(*picture, {LiteralMode::kBinary, static_cast<Dictionary>(theirs[1])});
    EXPECT_LE(ours.size(), theirs.size()) << (picture == &bands ? "bands" : "stars");
  }
}

}  // namespace
}  // namespace trelk::bank
