#include "bank/explode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "bank/packed_codes.h"

namespace trelk::bank {
namespace {

// One entry per value of the next `TableBits` accumulator bits: the symbol whose code
// sits in the low bits, and the code's length. The codes are complete, so every entry is set.
struct DecodeEntry {
  std::uint16_t symbol = 0;
  std::uint8_t length = 0;
};

template <unsigned TableBits, std::size_t N>
constexpr std::array<DecodeEntry, std::size_t{1} << TableBits> MakeDecodeTable(const std::array<PrefixCode, N>& codes) {
  std::array<DecodeEntry, std::size_t{1} << TableBits> table{};
  for (std::size_t symbol = 0; symbol < N; ++symbol) {
    const PrefixCode code = codes[symbol];
    for (std::size_t index = code.bits; index < table.size(); index += std::size_t{1} << code.length) {
      table[index] = {static_cast<std::uint16_t>(symbol), code.length};
    }
  }
  return table;
}

// The length code's entries also carry the symbol's base length and extra-bit count.
struct LengthEntry {
  std::uint16_t base = 0;
  std::uint8_t extra_bits = 0;
  std::uint8_t length = 0;  // of the code
};

constexpr std::array<LengthEntry, std::size_t{1} << kMaxLengthCodeLength> MakeLengthTable() {
  const auto codes = MakeDecodeTable<kMaxLengthCodeLength>(kLengthCodes);
  std::array<LengthEntry, codes.size()> table{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    table[i] = {kLengthBase[codes[i].symbol], kLengthExtraBits[codes[i].symbol], codes[i].length};
  }
  return table;
}

constexpr auto kLengthTable = MakeLengthTable();
constexpr auto kDistanceTable = MakeDecodeTable<kMaxDistanceCodeLength>(kDistanceCodes);
constexpr auto kLiteralTable = MakeDecodeTable<kMaxLiteralCodeLength>(kLiteralCodes);

// Longest token: flag 1 + length code 7 + extra 8 + distance code 8 + low bits 6.
constexpr unsigned kMaxTokenBits = 30;
constexpr std::size_t kOutputChunk = 32768;
constexpr std::size_t kCopySlack = 8;  // copies move 8 bytes at a time and may overrun
static_assert(kExplodeMaxWrite == kOutputChunk + kMaxCopy - 1);

constexpr std::uint64_t LowBits(std::uint64_t value, unsigned count) {
  return value & ((std::uint64_t{1} << count) - 1);
}

std::uint64_t LoadLittle64(const std::uint8_t* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// The decoder's moving parts, kept in one value that the hot loop holds in registers:
// stores into the output buffer could alias members, locals they cannot.
struct Cursor {
  std::uint64_t acc = 0;
  unsigned bits = 0;       // valid bits in acc
  std::size_t in_pos = 0;  // [in_pos, in_end) of the input buffer is unread
  std::size_t in_end = 0;
  std::size_t pos = kMaxWindow;  // end of output in the output buffer; before it, history
  std::uint64_t produced = 0;    // bytes already handed to the writer

  void Consume(unsigned count) {
    acc >>= count;
    bits -= count;
  }
  std::uint64_t Total() const { return produced + (pos - kMaxWindow); }
};

class Decoder {
 public:
  Decoder(const ExplodeReader& read, const ExplodeWriter& write) : read_(read), write_(write) {}

  ExplodeResult Run() {
    Cursor cursor;
    const ExplodeResult result = Decode(cursor);
    Flush(cursor);  // everything decoded so far goes out, whatever the result
    return result;
  }

 private:
  ExplodeResult Decode(Cursor& cursor) {
    Refill(cursor);
    if (cursor.bits < 16) return ExplodeResult::kInputEnded;
    const unsigned mode = cursor.acc & 0xFF;
    const unsigned dictionary_bits = (cursor.acc >> 8) & 0xFF;
    cursor.Consume(16);
    if (mode != kBinaryLiterals && mode != kAsciiLiterals) return ExplodeResult::kBadLiteralMode;
    if (dictionary_bits < kMinDictionaryBits || dictionary_bits > kMaxDictionaryBits) {
      return ExplodeResult::kBadDictionarySize;
    }
    return mode == kBinaryLiterals ? Tokens<false>(cursor, dictionary_bits) : Tokens<true>(cursor, dictionary_bits);
  }

  template <bool kAscii>
  ExplodeResult Tokens(Cursor& outer, unsigned dictionary_bits) {
    Cursor c = outer;
    const ExplodeResult result = TokenLoop<kAscii>(c, dictionary_bits);
    outer = c;
    return result;
  }

  // Token: flag 0 + literal (8 raw bits, or the literal code in ASCII mode), or
  // flag 1 + length code + extra bits, then (unless the length is 519, the end code)
  // distance code H + low bits L: 2 of them for length 2, else D; distance = (H << k) + L + 1.
  // A token is decoded from the accumulator as it stands and only taken when all its bits
  // were really there, so input that ends inside a token writes nothing of it.
  template <bool kAscii>
  ExplodeResult TokenLoop(Cursor& c, unsigned dictionary_bits) {
    std::uint8_t* const out = out_.data();
    for (;;) {
      if (c.bits < kMaxTokenBits) Refill(c);
      if ((c.acc & 1) == 0) {
        unsigned literal;
        unsigned used;
        if constexpr (kAscii) {
          const DecodeEntry entry = kLiteralTable[LowBits(c.acc >> 1, kMaxLiteralCodeLength)];
          literal = entry.symbol;
          used = 1 + entry.length;
        } else {
          literal = (c.acc >> 1) & 0xFF;
          used = 9;
        }
        if (used > c.bits) return ExplodeResult::kInputEnded;
        c.Consume(used);
        out[c.pos++] = static_cast<std::uint8_t>(literal);
      } else {
        const LengthEntry length_entry = kLengthTable[LowBits(c.acc >> 1, kMaxLengthCodeLength)];
        unsigned used = 1 + length_entry.length;
        const unsigned length =
            length_entry.base + static_cast<unsigned>(LowBits(c.acc >> used, length_entry.extra_bits));
        used += length_entry.extra_bits;
        if (length == kEndLength) return used > c.bits ? ExplodeResult::kInputEnded : ExplodeResult::kDone;
        const DecodeEntry distance_entry = kDistanceTable[LowBits(c.acc >> used, kMaxDistanceCodeLength)];
        used += distance_entry.length;
        const unsigned low_bits = length == 2 ? kLength2LowBits : dictionary_bits;
        const std::size_t distance =
            (std::size_t{distance_entry.symbol} << low_bits) + LowBits(c.acc >> used, low_bits) + 1;
        used += low_bits;
        if (used > c.bits) return ExplodeResult::kInputEnded;
        c.Consume(used);
        if (distance > c.Total()) return ExplodeResult::kDistanceTooFar;
        Copy(out + c.pos, distance, length);
        c.pos += length;
      }
      if (c.pos >= kMaxWindow + kOutputChunk) c = Flush(c);
    }
  }

  static void Copy(std::uint8_t* to, std::size_t distance, unsigned length) {
    const std::uint8_t* from = to - distance;
    if (distance >= 8) {
      // Each 8-byte step reads only bytes that are already final, so overlap is safe.
      for (unsigned done = 0; done < length; done += 8) std::memcpy(to + done, from + done, 8);
    } else if (distance == 1) {
      std::memset(to, *from, length);
    } else {
      for (unsigned i = 0; i < length; ++i) to[i] = from[i];
    }
  }

  // Keeps at least kMaxTokenBits in the accumulator while input lasts. Bits above `bits`
  // are zero or the stream's own next bits, so peeking past `bits` is harmless.
  void Refill(Cursor& c) {
    if (c.in_end - c.in_pos >= 8) {
      c.acc |= LoadLittle64(in_.data() + c.in_pos) << c.bits;
      const unsigned taken = (63 - c.bits) >> 3;
      c.in_pos += taken;
      c.bits += 8 * taken;
      return;
    }
    c = RefillNearEnd(c);
  }

  // Byte by byte across the end of the input buffer, pulling the next block when it is empty.
  Cursor RefillNearEnd(Cursor c) {
    while (c.bits <= 56) {
      if (c.in_pos == c.in_end) {
        if (ended_) break;
        const std::size_t count = std::min(read_(in_.data(), kExplodeReadSize), kExplodeReadSize);
        if (count == 0) {
          ended_ = true;
          break;
        }
        c.in_pos = 0;
        c.in_end = count;
      }
      c.acc |= std::uint64_t{in_[c.in_pos++]} << c.bits;
      c.bits += 8;
    }
    return c;
  }

  // Hands over the new bytes and keeps the last window's worth in front as history.
  Cursor Flush(Cursor c) {
    const std::size_t count = c.pos - kMaxWindow;
    if (count == 0) return c;
    write_(out_.data() + kMaxWindow, count);
    c.produced += count;
    std::memmove(out_.data(), out_.data() + c.pos - kMaxWindow, kMaxWindow);
    c.pos = kMaxWindow;
    return c;
  }

  const ExplodeReader& read_;
  const ExplodeWriter& write_;
  bool ended_ = false;                             // the reader returned 0; it is not asked again
  std::array<std::uint8_t, kExplodeReadSize> in_;  // read only below the cursor's in_end
  std::array<std::uint8_t, kMaxWindow + kOutputChunk + kMaxCopy + kCopySlack> out_;  // read only where written
};

}  // namespace

ExplodeResult Explode(const ExplodeReader& read, const ExplodeWriter& write) {
  const auto decoder = std::make_unique<Decoder>(read, write);
  return decoder->Run();
}

BoundedExplode ExplodeAtMost(const ExplodeReader& read, const ExplodeWriter& write, std::uint64_t limit) {
  std::uint64_t written = 0;
  bool overran = false;
  const ExplodeReader bounded_read = [&](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
    return overran ? 0 : read(buffer, capacity);
  };
  const ExplodeWriter bounded_write = [&](const std::uint8_t* buffer, std::size_t count) {
    const std::uint64_t room = limit - written;
    if (count > room) overran = true;
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
    if (take > 0) write(buffer, take);
    written += take;
  };
  const ExplodeResult result = Explode(bounded_read, bounded_write);
  return {result, overran};
}

ExplodeResult Explode(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out) {
  std::size_t taken = 0;
  const ExplodeReader read = [&](std::uint8_t* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, packed.size() - taken);
    if (count > 0) std::memcpy(buffer, packed.data() + taken, count);
    taken += count;
    return count;
  };
  const ExplodeWriter write = [&](const std::uint8_t* buffer, std::size_t count) {
    out.insert(out.end(), buffer, buffer + count);
  };
  return Explode(read, write);
}

std::string_view Describe(ExplodeResult result) {
  switch (result) {
    case ExplodeResult::kDone:
      return "complete";
    case ExplodeResult::kInputEnded:
      return "input ended before the end code";
    case ExplodeResult::kBadLiteralMode:
      return "literal mode byte is neither 0 nor 1";
    case ExplodeResult::kBadDictionarySize:
      return "dictionary size byte is not 4, 5 or 6";
    case ExplodeResult::kDistanceTooFar:
      return "a copy reaches back before the start of the data";
  }
  return "unknown result";
}

}  // namespace trelk::bank
