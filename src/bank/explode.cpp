#include "bank/explode.h"

#include <algorithm>
#include <array>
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
constexpr std::array<DecodeEntry, std::size_t{1} << TableBits> MakeDecodeTable(
    const std::array<PrefixCode, N>& codes) {
  std::array<DecodeEntry, std::size_t{1} << TableBits> table{};
  for (std::size_t symbol = 0; symbol < N; ++symbol) {
    const PrefixCode code = codes[symbol];
    for (std::size_t index = code.bits; index < table.size(); index += std::size_t{1} << code.length) {
      table[index] = {static_cast<std::uint16_t>(symbol), code.length};
    }
  }
  return table;
}

constexpr auto kLengthTable = MakeDecodeTable<kMaxLengthCodeLength>(kLengthCodes);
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

constexpr std::uint64_t LoadLittle64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < 8; ++i) value |= std::uint64_t{p[i]} << (8 * i);
  return value;
}

class Decoder {
 public:
  Decoder(const ExplodeReader& read, const ExplodeWriter& write) : read_(read), write_(write) {}

  ExplodeResult Run() {
    const ExplodeResult result = Decode();
    Flush();
    return result;
  }

 private:
  ExplodeResult Decode() {
    Refill();
    if (bits_ < 16) return ExplodeResult::kInputEnded;
    const unsigned mode = acc_ & 0xFF;
    const unsigned dictionary_bits = (acc_ >> 8) & 0xFF;
    Consume(16);
    if (mode != kBinaryLiterals && mode != kAsciiLiterals) return ExplodeResult::kBadLiteralMode;
    if (dictionary_bits < kMinDictionaryBits || dictionary_bits > kMaxDictionaryBits) {
      return ExplodeResult::kBadDictionarySize;
    }
    return mode == kBinaryLiterals ? Tokens<false>(dictionary_bits) : Tokens<true>(dictionary_bits);
  }

  // Token: flag 0 + literal (8 raw bits, or the literal code in ASCII mode), or
  // flag 1 + length code + extra bits, then (unless the length is 519, the end code)
  // distance code H + low bits L: 2 of them for length 2, else D; distance = (H << k) + L + 1.
  // A token is decoded from the accumulator as it stands and only taken when all its bits
  // were really there, so input that ends inside a token writes nothing of it.
  template <bool kAscii>
  ExplodeResult Tokens(unsigned dictionary_bits) {
    for (;;) {
      if (bits_ < kMaxTokenBits) Refill();
      if ((acc_ & 1) == 0) {
        unsigned literal;
        unsigned used;
        if constexpr (kAscii) {
          const DecodeEntry entry = kLiteralTable[LowBits(acc_ >> 1, kMaxLiteralCodeLength)];
          literal = entry.symbol;
          used = 1 + entry.length;
        } else {
          literal = (acc_ >> 1) & 0xFF;
          used = 9;
        }
        if (used > bits_) return ExplodeResult::kInputEnded;
        Consume(used);
        out_[pos_++] = static_cast<std::uint8_t>(literal);
      } else {
        const DecodeEntry length_entry = kLengthTable[LowBits(acc_ >> 1, kMaxLengthCodeLength)];
        unsigned used = 1 + length_entry.length;
        const unsigned extra_bits = kLengthExtraBits[length_entry.symbol];
        const unsigned length =
            kLengthBase[length_entry.symbol] + static_cast<unsigned>(LowBits(acc_ >> used, extra_bits));
        used += extra_bits;
        if (length == kEndLength) return used > bits_ ? ExplodeResult::kInputEnded : ExplodeResult::kDone;
        const DecodeEntry distance_entry = kDistanceTable[LowBits(acc_ >> used, kMaxDistanceCodeLength)];
        used += distance_entry.length;
        const unsigned low_bits = length == 2 ? kLength2LowBits : dictionary_bits;
        const std::size_t distance =
            (std::size_t{distance_entry.symbol} << low_bits) + LowBits(acc_ >> used, low_bits) + 1;
        used += low_bits;
        if (used > bits_) return ExplodeResult::kInputEnded;
        Consume(used);
        if (distance > produced_ + (pos_ - kMaxWindow)) return ExplodeResult::kDistanceTooFar;
        Copy(distance, length);
      }
      if (pos_ >= kMaxWindow + kOutputChunk) Flush();
    }
  }

  void Copy(std::size_t distance, unsigned length) {
    std::uint8_t* to = out_.data() + pos_;
    const std::uint8_t* from = to - distance;
    pos_ += length;
    if (distance >= 8) {
      // Each 8-byte step reads only bytes that are already final, so overlap is safe.
      for (unsigned done = 0; done < length; done += 8) std::memcpy(to + done, from + done, 8);
    } else if (distance == 1) {
      std::memset(to, *from, length);
    } else {
      for (unsigned i = 0; i < length; ++i) to[i] = from[i];
    }
  }

  // Keeps at least kMaxTokenBits in the accumulator while input lasts. Bits above bits_
  // are zero or the stream's own next bits, so peeking past bits_ is harmless.
  void Refill() {
    if (in_end_ - in_pos_ >= 8) {
      acc_ |= LoadLittle64(in_.data() + in_pos_) << bits_;
      const unsigned taken = (63 - bits_) >> 3;
      in_pos_ += taken;
      bits_ += 8 * taken;
      return;
    }
    while (bits_ <= 56) {
      if (in_pos_ == in_end_ && !Pull()) return;
      acc_ |= std::uint64_t{in_[in_pos_++]} << bits_;
      bits_ += 8;
    }
  }

  bool Pull() {
    if (ended_) return false;
    const std::size_t count = std::min(read_(in_.data(), kExplodeReadSize), kExplodeReadSize);
    if (count == 0) {
      ended_ = true;
      return false;
    }
    in_pos_ = 0;
    in_end_ = count;
    return true;
  }

  void Consume(unsigned count) {
    acc_ >>= count;
    bits_ -= count;
  }

  // Hands over the new bytes and keeps the last window's worth in front as history.
  void Flush() {
    const std::size_t count = pos_ - kMaxWindow;
    if (count == 0) return;
    write_(out_.data() + kMaxWindow, count);
    produced_ += count;
    std::memmove(out_.data(), out_.data() + pos_ - kMaxWindow, kMaxWindow);
    pos_ = kMaxWindow;
  }

  const ExplodeReader& read_;
  const ExplodeWriter& write_;
  std::uint64_t acc_ = 0;
  unsigned bits_ = 0;  // valid bits in acc_
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool ended_ = false;
  std::uint64_t produced_ = 0;  // bytes already handed to write_
  std::size_t pos_ = kMaxWindow;  // end of output in out_; [0, kMaxWindow) is history
  std::array<std::uint8_t, kExplodeReadSize> in_{};
  std::array<std::uint8_t, kMaxWindow + kOutputChunk + kMaxCopy + kCopySlack> out_{};
};

}  // namespace

ExplodeResult Explode(const ExplodeReader& read, const ExplodeWriter& write) {
  const auto decoder = std::make_unique<Decoder>(read, write);
  return decoder->Run();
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
    case ExplodeResult::kDone: return "complete";
    case ExplodeResult::kInputEnded: return "input ended before the end code";
    case ExplodeResult::kBadLiteralMode: return "literal mode byte is neither 0 nor 1";
    case ExplodeResult::kBadDictionarySize: return "dictionary size byte is not 4, 5 or 6";
    case ExplodeResult::kDistanceTooFar: return "a copy reaches back before the start of the data";
  }
  return "unknown result";
}

}  // namespace trelk::bank
