// A slow, bit-at-a-time reader of packed streams for the tests, written straight from the
// format's rules (canonical codes from their lengths, complemented, read top bit first)
// and sharing nothing with the table-driven decoder but the code lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/explode.h"

namespace trelk::bank::testing {

struct Token {
  unsigned length = 0;    // 0 for a literal
  unsigned distance = 0;  // of a copy
  std::uint8_t literal = 0;
};

struct TokenStream {
  std::uint8_t mode = 0;
  std::uint8_t dictionary_bits = 0;
  std::vector<Token> tokens;         // every whole token before the stop
  std::vector<std::uint8_t> output;  // what the tokens produce
  ExplodeResult result = ExplodeResult::kDone;
};

TokenStream ReadTokens(std::span<const std::uint8_t> packed);

// Builds a stream bit by bit: fields LSB first, code strings as written ("101").
class BitBuilder {
 public:
  BitBuilder& Field(unsigned value, unsigned count);
  BitBuilder& Code(const std::string& stream_order);
  std::vector<std::uint8_t> Bytes() const;  // padded with zero bits

 private:
  std::vector<bool> bits_;
};

std::vector<std::uint8_t> FromHex(const std::string& hex);

}  // namespace trelk::bank::testing
