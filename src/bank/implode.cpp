#include "bank/implode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "bank/packed_codes.h"

namespace trelk::bank {
namespace {

constexpr std::size_t kBlock = 65536;    // positions weighed together by one parse
constexpr unsigned kNiceLength = 128;    // a match this long is taken without weighing others
constexpr unsigned kMaxChainSteps = 48;  // candidates looked at per position
constexpr std::size_t kMaxMatches = kMaxChainSteps + 1;
constexpr std::size_t kChainRing = 8192; // > largest window, so no live link is overwritten

static_assert(kImplodeMaxCopy <= kMaxCopy);
static_assert(kImplodeMaxInput < 0xFFFFFFFF);  // positions are 32-bit, with one value for "none"
static_assert(kChainRing > kMaxWindow);

struct LengthField {
  std::uint8_t symbol = 0;
  std::uint8_t cost = 0;  // flag + length code + extra bits
};

constexpr std::array<LengthField, kMaxCopy + 1> MakeLengthFields() {
  std::array<LengthField, kMaxCopy + 1> fields{};
  for (unsigned length = kMinCopy; length <= kMaxCopy; ++length) {
    const unsigned symbol = LengthSymbol(length);
    fields[length] = {static_cast<std::uint8_t>(symbol),
                      static_cast<std::uint8_t>(1 + kLengthCodes[symbol].length + kLengthExtraBits[symbol])};
  }
  return fields;
}

constexpr auto kLengthFields = MakeLengthFields();

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Put(std::uint32_t value, unsigned count) {
    acc_ |= std::uint64_t{value} << bits_;
    bits_ += count;
    while (bits_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Put(PrefixCode code) { Put(code.bits, code.length); }

  // The last byte is padded with zero bits.
  void Finish() {
    if (bits_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

struct Match {
  unsigned length = 0;
  unsigned distance = 0;
};

// Finds, for a position, the nearest earlier one with the same two bytes (the only use of
// a length-2 copy is a short hop), and walks chains of earlier positions with the same
// three-byte hash, newest first, for everything longer.
class MatchFinder {
 public:
  MatchFinder(std::span<const std::uint8_t> input, std::size_t window)
      : input_(input), window_(window), pair_(std::size_t{1} << 16, kNone), head_(kHashSize, kNone),
        link_(kChainRing, kNone) {}

  // Writes to `found`, nearest first, every match longer than all nearer ones, up to
  // `limit` bytes long; returns how many.
  std::size_t Find(std::uint32_t pos, unsigned limit, std::array<Match, kMaxMatches>& found) const {
    if (limit < kMinCopy) return 0;
    std::size_t count = 0;
    unsigned best = 1;
    const std::uint32_t pair = pair_[PairKey(pos)];
    if (pair != kNone && pos - pair <= kMaxLength2Distance) {
      best = MatchLength(pair, pos, limit, 2);
      found[count++] = {best, pos - pair};
      if (best >= limit || best >= kNiceLength) return count;
    }
    if (limit < 3) return count;
    std::uint32_t candidate = head_[Hash(pos)];
    for (unsigned step = 0; step < kMaxChainSteps && candidate != kNone; ++step) {
      const std::uint32_t distance = pos - candidate;
      if (distance > window_) break;
      if (input_[candidate + best] == input_[pos + best] && input_[candidate] == input_[pos]) {
        const unsigned length = MatchLength(candidate, pos, limit, 0);
        if (length > best) {
          best = length;
          found[count++] = {length, distance};
          if (length >= limit || length >= kNiceLength) break;
        }
      }
      candidate = link_[candidate % kChainRing];
    }
    return count;
  }

  void Insert(std::uint32_t pos) {
    if (pos + 1 >= input_.size()) return;
    pair_[PairKey(pos)] = pos;
    if (pos + 2 >= input_.size()) return;
    const std::uint32_t hash = Hash(pos);
    link_[pos % kChainRing] = head_[hash];
    head_[hash] = pos;
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  static constexpr unsigned kHashBits = 15;
  static constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;

  unsigned PairKey(std::uint32_t pos) const { return input_[pos] | (unsigned{input_[pos + 1]} << 8); }

  std::uint32_t Hash(std::uint32_t pos) const {
    const std::uint32_t key = PairKey(pos) | (std::uint32_t{input_[pos + 2]} << 16);
    return (key * 2654435761u) >> (32 - kHashBits);
  }

  // Length of the match, knowing that its first `known` bytes agree; never past `limit`.
  unsigned MatchLength(std::uint32_t from, std::uint32_t pos, unsigned limit, unsigned known) const {
    const std::uint8_t* a = input_.data() + from;
    const std::uint8_t* b = input_.data() + pos;
    unsigned length = known;
    while (length + 8 <= limit) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + length, 8);
      std::memcpy(&y, b + length, 8);
      if (x != y) return length + static_cast<unsigned>(__builtin_ctzll(x ^ y)) / 8;
      length += 8;
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
  }

  std::span<const std::uint8_t> input_;
  std::size_t window_;
  std::vector<std::uint32_t> pair_;  // newest position of each two-byte value
  std::vector<std::uint32_t> head_;  // newest position of each three-byte hash
  std::vector<std::uint32_t> link_;  // next older position with the same hash
};

class Encoder {
 public:
  Encoder(std::span<const std::uint8_t> input, const ImplodeOptions& options, std::vector<std::uint8_t>& out)
      : input_(input),
        ascii_(options.mode == LiteralMode::kAscii),
        dictionary_bits_(static_cast<unsigned>(options.dictionary)),
        finder_(input, std::size_t{64} << dictionary_bits_),
        writer_(out) {}

  void Run() {
    writer_.Put(ascii_ ? kAsciiLiterals : kBinaryLiterals, 8);
    writer_.Put(dictionary_bits_, 8);
    for (std::size_t start = 0; start < input_.size(); start += kBlock) {
      ParseBlock(start, std::min(input_.size(), start + kBlock));
      EmitBlock(start);
    }
    writer_.Put(1, 1);  // end code: a copy of length 519
    writer_.Put(kLengthCodes[15]);
    writer_.Put(kEndLength - kLengthBase[15], kLengthExtraBits[15]);
    writer_.Finish();
  }

 private:
  struct Step {
    std::uint32_t cost = 0;       // bits from the block's start to here
    std::uint16_t length = 0;     // of the token that ends here; 1 = literal
    std::uint16_t distance = 0;
  };

  unsigned LiteralCost(std::uint8_t byte) const { return ascii_ ? 1u + kLiteralCodes[byte].length : 9u; }

  unsigned LowBits(unsigned length) const { return length == 2 ? kLength2LowBits : dictionary_bits_; }

  unsigned CopyCost(unsigned length, unsigned distance) const {
    const unsigned low_bits = LowBits(length);
    return kLengthFields[length].cost + kDistanceCodes[(distance - 1) >> low_bits].length + low_bits;
  }

  void Relax(std::size_t at, std::uint32_t cost, unsigned length, unsigned distance) {
    if (cost < steps_[at].cost) {
      steps_[at] = {cost, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)};
    }
  }

  // Shortest path in bits from `start` to `end`: every position has a literal edge and
  // one edge per reachable length, each at the nearest distance that gives it (the
  // distance code never gets shorter farther back). Copies stop at the block's end.
  void ParseBlock(std::size_t start, std::size_t end) {
    const std::size_t size = end - start;
    steps_.assign(size + 1, {std::numeric_limits<std::uint32_t>::max(), 0, 0});
    steps_[0].cost = 0;
    std::size_t skip_until = start;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t pos = start + i;
      const std::uint32_t here = steps_[i].cost;
      Relax(i + 1, here + LiteralCost(input_[pos]), 1, 0);
      if (pos < skip_until) {
        finder_.Insert(static_cast<std::uint32_t>(pos));
        continue;
      }
      const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(kImplodeMaxCopy, end - pos));
      const std::size_t count = finder_.Find(static_cast<std::uint32_t>(pos), limit, found_);
      finder_.Insert(static_cast<std::uint32_t>(pos));
      if (count == 0) continue;
      const Match longest = found_[count - 1];
      if (longest.length >= kNiceLength) {
        Relax(i + longest.length, here + CopyCost(longest.length, longest.distance), longest.length,
              longest.distance);
        skip_until = pos + longest.length;
        continue;
      }
      unsigned length = kMinCopy;
      for (std::size_t m = 0; m < count; ++m) {
        const Match match = found_[m];
        for (; length <= match.length; ++length) {
          if (length == 2 && match.distance > kMaxLength2Distance) continue;
          Relax(i + length, here + CopyCost(length, match.distance), length, match.distance);
        }
      }
    }
  }

  void EmitBlock(std::size_t start) {
    path_.clear();
    for (std::size_t at = steps_.size() - 1; at > 0; at -= steps_[at].length) path_.push_back(steps_[at]);
    std::size_t pos = start;
    for (auto step = path_.rbegin(); step != path_.rend(); ++step) {
      if (step->length == 1) {
        EmitLiteral(input_[pos]);
      } else {
        EmitCopy(step->length, step->distance);
      }
      pos += step->length;
    }
  }

  void EmitLiteral(std::uint8_t byte) {
    writer_.Put(0, 1);
    if (ascii_) {
      writer_.Put(kLiteralCodes[byte]);
    } else {
      writer_.Put(byte, 8);
    }
  }

  void EmitCopy(unsigned length, unsigned distance) {
    const unsigned symbol = kLengthFields[length].symbol;
    const unsigned low_bits = LowBits(length);
    const unsigned stored = distance - 1;
    writer_.Put(1, 1);
    writer_.Put(kLengthCodes[symbol]);
    writer_.Put(length - kLengthBase[symbol], kLengthExtraBits[symbol]);
    writer_.Put(kDistanceCodes[stored >> low_bits]);
    writer_.Put(stored & ((1u << low_bits) - 1), low_bits);
  }

  std::span<const std::uint8_t> input_;
  bool ascii_;
  unsigned dictionary_bits_;
  MatchFinder finder_;
  BitWriter writer_;
  std::vector<Step> steps_;
  std::vector<Step> path_;
  std::array<Match, kMaxMatches> found_{};
};

}  // namespace

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> input, const ImplodeOptions& options) {
  if (input.size() > kImplodeMaxInput) throw std::length_error("input too large to implode");
  std::vector<std::uint8_t> out;
  out.reserve(input.size() / 2 + 16);
  Encoder(input, options, out).Run();
  return out;
}

}  // namespace trelk::bank
