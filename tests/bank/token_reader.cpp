/*
 * Decodes a packed stream into its tokens as well as its bytes, so tests can check which copies a
 * packer chose, and builds streams by hand from bits or hex. The header is checked first, then one
 * loop reads flag, code and extra bits from a shared bit cursor until the end code or an error.
 * Tokens and output grow together, since a copy reads from the output so far.
 */
#include "token_reader.h"

#include <array>
#include <optional>

#include "bank/packed_codes.h"

namespace trelk::bank::testing {
namespace {

// Reads bits from the lowest of each byte up. It only views the bytes, which must outlive it, and
// at the end the cursor stays put, so later reads fail too.
class BitSource {
 public:
  explicit BitSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<unsigned> Bit() {
    if (next_ / 8 >= bytes_.size()) return std::nullopt;
    const unsigned bit = (bytes_[next_ / 8] >> (next_ % 8)) & 1u;
    ++next_;
    return bit;
  }

  // The first bit read is the lowest: 0, 1, 1 gives 6. A count of 0 reads nothing and gives 0, as
  // needed for lengths without extra bits.
  std::optional<unsigned> Field(unsigned count) {
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i) {
      const auto bit = Bit();
      if (!bit) return std::nullopt;
      value |= *bit << i;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Canonical code from its lengths, read as the format sends it: complemented, top bit first.
template <std::size_t N>
class CanonicalCode {
 public:
  // Sorts symbols by code length, then by value, and notes where each length starts in that order.
  // Lengths {1, 2, 2} give code 0 for symbol 0, then first_[2] = (0 + 1) << 1 = 2, so symbols 1
  // and 2 get 2 and 3. A symbol of length 0 gets no code.
  explicit CanonicalCode(const std::array<std::uint8_t, N>& lengths) {
    for (unsigned length = 1; length <= 16; ++length) {
      offset_[length] = static_cast<int>(sorted_.size());
      for (std::size_t symbol = 0; symbol < N; ++symbol) {
        if (lengths[symbol] == length) sorted_.push_back(static_cast<unsigned>(symbol));
      }
      count_[length] = static_cast<int>(sorted_.size()) - offset_[length];
    }
    first_[1] = 0;
    for (unsigned length = 2; length <= 16; ++length) first_[length] = (first_[length - 1] + count_[length - 1]) << 1;
  }

  // Tries each length in turn; a code belongs to a length when it falls within that length's
  // count. With lengths {1, 2, 2}, stream bits 0, 1 become code 1, out of range at length 1, then
  // 2, which is symbol 1.
  std::optional<unsigned> Decode(BitSource& source) const {
    int code = 0;
    for (unsigned length = 1; length <= 16; ++length) {
      const auto bit = source.Bit();
      if (!bit) return std::nullopt;
      code = (code << 1) | static_cast<int>(1 - *bit);
      const int index = code - first_[length];
      if (index >= 0 && index < count_[length]) return sorted_[static_cast<std::size_t>(offset_[length] + index)];
    }
    return std::nullopt;
  }

 private:
  std::array<int, 17> count_{};
  std::array<int, 17> first_{};
  std::array<int, 17> offset_{};
  std::vector<unsigned> sorted_;
};

ExplodeResult ReadBody(BitSource& source, TokenStream& stream) {
  const CanonicalCode<16> length_code{kLengthCodeLengths};
  const CanonicalCode<64> distance_code{kDistanceCodeLengths};
  const CanonicalCode<256> literal_code{kLiteralCodeLengths};
  for (;;) {
    const auto flag = source.Bit();
    if (!flag) return ExplodeResult::kInputEnded;
    if (*flag == 0) {
      const auto literal = stream.mode == 1 ? literal_code.Decode(source) : source.Field(8);
      if (!literal) return ExplodeResult::kInputEnded;
      // Length 0 marks a literal, which is how callers tell it from a copy.
      stream.tokens.push_back({0, 0, static_cast<std::uint8_t>(*literal)});
      stream.output.push_back(static_cast<std::uint8_t>(*literal));
      continue;
    }
    const auto symbol = length_code.Decode(source);
    if (!symbol) return ExplodeResult::kInputEnded;
    const auto extra = source.Field(kLengthExtraBits[*symbol]);
    if (!extra) return ExplodeResult::kInputEnded;
    const unsigned length = kLengthBase[*symbol] + *extra;
    // Must come before the distance is read, because the end code has none after it.
    if (length == 519) return ExplodeResult::kDone;
    const auto high = distance_code.Decode(source);
    if (!high) return ExplodeResult::kInputEnded;
    // With 64 distance codes, two low bits reach 63 * 4 + 3 + 1 = 256 bytes back, while six reach
    // 4096.
    const unsigned low_bits = length == 2 ? 2 : stream.dictionary_bits;
    const auto low = source.Field(low_bits);
    if (!low) return ExplodeResult::kInputEnded;
    const unsigned distance = (*high << low_bits) + *low + 1;
    // Keeps the index below from wrapping under zero; the bad copy is not recorded.
    if (distance > stream.output.size()) return ExplodeResult::kDistanceTooFar;
    stream.tokens.push_back({length, distance, 0});
    // Goes byte by byte because a copy may overlap its own output: distance 1 and length 5 repeat
    // the last byte five times.
    for (unsigned i = 0; i < length; ++i) stream.output.push_back(stream.output[stream.output.size() - distance]);
  }
}

}  // namespace

// On an error, the tokens and output read before it stay in the result.
TokenStream ReadTokens(std::span<const std::uint8_t> packed) {
  TokenStream stream;
  if (packed.size() < 2) {
    stream.result = ExplodeResult::kInputEnded;
    return stream;
  }
  stream.mode = packed[0];
  stream.dictionary_bits = packed[1];
  if (stream.mode > 1) {
    stream.result = ExplodeResult::kBadLiteralMode;
  } else if (stream.dictionary_bits < 4 || stream.dictionary_bits > 6) {
    stream.result = ExplodeResult::kBadDictionarySize;
  } else {
    BitSource source{packed.subspan(2)};
    stream.result = ReadBody(source, stream);
  }
  return stream;
}

BitBuilder& BitBuilder::Field(unsigned value, unsigned count) {
  for (unsigned i = 0; i < count; ++i) bits_.push_back(((value >> i) & 1u) != 0);
  return *this;
}

// Takes bits exactly as they stand in the stream, so the caller has already complemented the code.
BitBuilder& BitBuilder::Code(const std::string& stream_order) {
  for (const char c : stream_order) bits_.push_back(c == '1');
  return *this;
}

// Rounds up to whole bytes and leaves the spare high bits zero: 9 bits make 2 bytes.
std::vector<std::uint8_t> BitBuilder::Bytes() const {
  std::vector<std::uint8_t> bytes((bits_.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (1u << (i % 8)));
  }
  return bytes;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  // A pair advances by two and a space by one; a lone last digit is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    ++i;
  }
  return bytes;
}

}  // namespace trelk::bank::testing
