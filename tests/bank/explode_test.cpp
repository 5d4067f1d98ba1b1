/*
 * Checks the Explode decoder against fixed vectors, against streams assembled bit by bit, and
 * against what Implode packs. Damaged streams have no known output, so there a second, plainer
 * decoder, ReadTokens, supplies both the expected result and the expected bytes. Explode is called
 * with whole buffers or with a reader and a writer callback; the later tests use callbacks to
 * watch how much is requested, how much is written and when reading stops.
 */
#include "bank/explode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bank/packed_codes.h"
#include "formats/implode.h"
#include "sample_data.h"
#include "token_reader.h"

namespace trelk::bank {
namespace {

using testing::BitBuilder;
using testing::FromHex;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Codes are stored with the first bit of the stream in bit 0, so they are spelled out from the
// lowest bit up: length 5 with bits 10100 in binary reads "00101".
std::string StreamOrder(PrefixCode code) {
  std::string bits;
  for (unsigned i = 0; i < code.length; ++i) bits += ((code.bits >> i) & 1u) ? '1' : '0';
  return bits;
}

TEST(PackedCodes, MatchTheFormatTables) {
  struct Row {
    const char* what;
    PrefixCode code;
    const char* expected;
  };
  const Row rows[] = {
      {"length 2", kLengthCodes[0], "101"},
      {"length 3", kLengthCodes[1], "11"},
      {"length 9", kLengthCodes[7], "00101"},
      {"length 264+", kLengthCodes[15], "0000000"},
      {"distance H0", kDistanceCodes[0], "11"},
      {"distance H3", kDistanceCodes[3], "10011"},
      {"distance H22", kDistanceCodes[22], "0100001"},
      {"distance H63", kDistanceCodes[63], "00000000"},
      {"literal NUL", kLiteralCodes[0x00], "00001001001"},
      {"literal space", kLiteralCodes[0x20], "1111"},
      {"literal e", kLiteralCodes['e'], "11011"},
      {"literal 1A", kLiteralCodes[0x1A], "0000001001001"},
      {"literal E1", kLiteralCodes[0xE1], "000000101011"},
      {"literal FF", kLiteralCodes[0xFF], "0000000000000"},
  };
  for (const Row& row : rows) EXPECT_EQ(StreamOrder(row.code), row.expected) << row.what;
}

struct Vector {
  const char* name;
  const char* hex;
  std::vector<std::uint8_t> expected;
};

TEST(Explode, DecodesTheFormatVectors) {
  const Vector vectors[] = {
      {"V1 binary overlapping copy", "00 04 82 24 25 8F 80 7F", Bytes("AIAIAIAIAIAIA")},
      {"V2 empty", "00 04 01 FF", {}},
      {"V3 one literal", "00 04 82 02 FE 01", Bytes("A")},
      {"V4 length-2 copy", "00 06 82 08 ED 05 FC 03", Bytes("ABAB")},
      {"V5 ascii", "01 05 0E 93 51 16 7E 1F 94 11 07 01 FF", Bytes("abcabcabca bc" + std::string(21, '!'))},
      {"V6 long runs", "00 04 00 02 FC 87 80 EC 21 E0 1F", std::vector<std::uint8_t>(1000, 0)},
      {"V7 ascii literals", "01 06 50 6C D3 D4 F1 3D 64 5D 33 E9 A0 24 22 0E F8 07", Bytes("Hello, World!\r\n")},
  };
  for (const Vector& v : vectors) {
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Explode(FromHex(v.hex), out), ExplodeResult::kDone) << v.name;
    EXPECT_EQ(out, v.expected) << v.name;
  }
}

TEST(Explode, StopsAtTheEndCodeAndIgnoresWhatFollows) {
  auto stream = FromHex("00 04 82 24 25 8F 80 7F");
  // Bytes after the end code may share a buffer with the stream, so they must neither add output
  // nor change the result.
  stream.insert(stream.end(), {0xFF, 0x00, 0x12});
  std::vector<std::uint8_t> out;
  EXPECT_EQ(Explode(stream, out), ExplodeResult::kDone);
  EXPECT_EQ(out, Bytes("AIAIAIAIAIAIA"));
}

// The stored distance is one less than the real one: low bits 1 after code "11" mean 2 back, which
// is too far after a single A, while 0 means 1 back and turns A into AAA. The end code is the
// length code "0000000" with 255 in its eight extra bits.
TEST(Explode, ReportsEachKindOfBadStream) {
  // 'A', then a length-2 copy 2 back: only one byte exists.
  const auto too_far = BitBuilder{}
                           .Field(0, 8)
                           .Field(4, 8)
                           .Field(0, 1)
                           .Field('A', 8)
                           .Field(1, 1)
                           .Code("101")
                           .Code("11")
                           .Field(1, 2)
                           .Bytes();
  // Distance exactly the output so far is fine.
  const auto just_fits = BitBuilder{}
                             .Field(0, 8)
                             .Field(4, 8)
                             .Field(0, 1)
                             .Field('A', 8)
                             .Field(1, 1)
                             .Code("101")
                             .Code("11")
                             .Field(0, 2)
                             .Field(1, 1)
                             .Code("0000000")
                             .Field(255, 8)
                             .Bytes();
  struct Row {
    const char* name;
    std::vector<std::uint8_t> stream;
    ExplodeResult result;
    std::vector<std::uint8_t> output;
  };
  // The output column matters for failures too: what was decoded before the bad token is still
  // delivered, here the A ahead of the copy that reaches too far.
  const Row rows[] = {
      {"no input", {}, ExplodeResult::kInputEnded, {}},
      {"one header byte", {0x00}, ExplodeResult::kInputEnded, {}},
      {"header only", {0x00, 0x06}, ExplodeResult::kInputEnded, {}},
      {"mode 2", FromHex("02 04 01 FF"), ExplodeResult::kBadLiteralMode, {}},
      {"dictionary 3", FromHex("00 03 01 FF"), ExplodeResult::kBadDictionarySize, {}},
      {"dictionary 7", FromHex("01 07 01 FF"), ExplodeResult::kBadDictionarySize, {}},
      {"copy before the start", too_far, ExplodeResult::kDistanceTooFar, Bytes("A")},
      {"copy from the first byte", just_fits, ExplodeResult::kDone, Bytes("AAA")},
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Explode(row.stream, out), row.result) << row.name;
    EXPECT_EQ(out, row.output) << row.name;
  }
}

TEST(Explode, EveryCutShortStreamEndsWithAPrefixOfTheOutput) {
  const auto input = testing::Text(3000, 9);
  for (const auto mode : {LiteralMode::kBinary, LiteralMode::kAscii}) {
    const auto packed = Implode(input, {mode, Dictionary::k2048});
    // The loop stops one byte short of the whole stream, so each cut loses at least part of the
    // end code and must be reported as ended input, even where all the text has already come out.
    for (std::size_t size = 0; size < packed.size(); ++size) {
      std::vector<std::uint8_t> out;
      ASSERT_EQ(Explode(std::span{packed}.first(size), out), ExplodeResult::kInputEnded) << size;
      ASSERT_TRUE(std::equal(out.begin(), out.end(), input.begin())) << size;
    }
  }
}

// Damaged and random streams must give exactly what the bit-by-bit reader makes of them.
TEST(Explode, AgreesWithTheBitByBitReaderOnDamagedStreams) {
  // The fixed seed makes each run use the same streams, so a round number in a failure message is
  // enough to reproduce it.
  std::mt19937 random{42};
  const auto text = Implode(testing::Text(6000, 4), {LiteralMode::kAscii, Dictionary::k4096});
  const auto picture = Implode(testing::Picture(100, 80), {LiteralMode::kBinary, Dictionary::k1024});
  for (int round = 0; round < 600; ++round) {
    std::vector<std::uint8_t> stream;
    if (round % 3 == 2) {
      stream = testing::RandomBytes(1 + random() % 400, static_cast<std::uint32_t>(round));
      // The two header bytes are overwritten with a valid mode and dictionary size; otherwise
      // nearly all random streams would be refused at the header and the token decoding would go
      // untested. A stream of one byte has no second header byte to set.
      stream[0] = static_cast<std::uint8_t>(round % 2);
      if (stream.size() > 1) stream[1] = static_cast<std::uint8_t>(4 + round % 3);
    } else {
      stream = round % 3 == 0 ? text : picture;
      for (int flips = 1 + random() % 4; flips > 0; --flips) {
        // Starting at bit 16 keeps the header intact, so the damage falls on the tokens. With 10
        // bytes in the stream, the choice is among bits 16 to 79.
        const std::size_t bit = 16 + random() % (8 * (stream.size() - 2));
        stream[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
      }
    }
    const auto expected = testing::ReadTokens(stream);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Explode(stream, out), expected.result) << "round " << round;
    ASSERT_EQ(out, expected.output) << "round " << round;
  }
}

TEST(Explode, KeepsToItsCallbackContract) {
  const auto input = testing::Text(150000, 5);
  const auto packed = Implode(input, {LiteralMode::kAscii, Dictionary::k4096});
  std::size_t taken = 0;
  std::size_t largest_request = 0;
  std::size_t reads_after_end = 0;
  std::vector<std::uint8_t> out;
  std::size_t largest_write = 0;
  // Handing over one byte per call puts a refill between any two bytes of the stream, so a code
  // split across reads must still decode.
  const ExplodeReader one_byte_at_a_time = [&](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
    largest_request = std::max(largest_request, capacity);
    if (taken == packed.size()) {
      // Returning 0 signals the end of the input. The decoder may look past the last byte once,
      // but must not ask again after that answer.
      ++reads_after_end;
      return 0;
    }
    *buffer = packed[taken++];
    return 1;
  };
  const ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
    // The writer is not to be called with nothing to write, so a sink need not handle an empty
    // block.
    EXPECT_GT(count, 0u);
    largest_write = std::max(largest_write, count);
    out.insert(out.end(), buffer, buffer + count);
  };
  EXPECT_EQ(Explode(one_byte_at_a_time, write), ExplodeResult::kDone);
  EXPECT_EQ(out, input);
  EXPECT_LE(largest_request, kExplodeReadSize);
  EXPECT_LE(largest_write, kExplodeMaxWrite);
  EXPECT_LE(reads_after_end, 1u);
}

TEST(Explode, TakesAnOversizedReadCountAsTheRequest) {
  const auto packed = FromHex("00 04 82 24 25 8F 80 7F");
  bool given = false;
  const ExplodeReader boastful = [&](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
    if (given) return 0;
    given = true;
    std::copy(packed.begin(), packed.end(), buffer);
    // The count claims more than the buffer can hold, and the decoder must cut it to the capacity.
    // The bytes behind the eight copied here are never decoded, because the end code lies within
    // those eight.
    return capacity + 1000;
  };
  std::vector<std::uint8_t> out;
  const ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
    out.insert(out.end(), buffer, buffer + count);
  };
  EXPECT_EQ(Explode(boastful, write), ExplodeResult::kDone);
  EXPECT_EQ(out, Bytes("AIAIAIAIAIAIA"));
}

// A member whose stream gives more than its entry declares: the writer gets the
// declared bytes only, and the input is no longer read once the stream overran.
TEST(ExplodeAtMost, StopsAtTheLimitAndReadsNoFurther) {
  // Random bytes hardly pack at all, so the packed stream stays long and an early stop is clearly
  // visible in the amount read.
  const auto input = testing::RandomBytes(300000, 9);
  const auto packed = Implode(input, {LiteralMode::kBinary, Dictionary::k4096});
  // A limit equal to the output size is no overrun; one byte less is. With a limit of 0 the first
  // decoded byte already overruns and nothing may reach the writer.
  const struct {
    std::uint64_t limit;
    bool overran;
  } rows[] = {{input.size() + 1, false}, {input.size(), false}, {input.size() - 1, true}, {10, true}, {0, true}};
  for (const auto& row : rows) {
    std::size_t taken = 0;
    const ExplodeReader read = [&](std::uint8_t* buffer, std::size_t capacity) {
      const std::size_t count = std::min(capacity, packed.size() - taken);
      std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(taken), count, buffer);
      taken += count;
      return count;
    };
    std::vector<std::uint8_t> out;
    const ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
      out.insert(out.end(), buffer, buffer + count);
    };
    const BoundedExplode result = ExplodeAtMost(read, write, row.limit);
    const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(row.limit, input.size()));
    EXPECT_EQ(result.overran, row.overran) << row.limit;
    EXPECT_EQ(out, std::vector<std::uint8_t>(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(kept)))
        << row.limit;
    // After an overrun the result field is left unchecked, since decoding was broken off and
    // overran is what tells the caller.
    if (!row.overran) {
      EXPECT_EQ(result.result, ExplodeResult::kDone) << row.limit;
    }
    // Only the limits 10 and 0 are held to this: with a limit one byte under the full size, nearly
    // the whole stream has to be read before the overrun appears.
    if (row.limit < 1000) {
      EXPECT_LT(taken, packed.size() / 4) << row.limit << ": read on past the overrun";
    }
  }
}

}  // namespace
}  // namespace trelk::bank
