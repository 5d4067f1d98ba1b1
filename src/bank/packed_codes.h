// The fixed prefix codes and field widths of the packed (implode/explode) stream, shared by
// the encoder and the decoder. Nothing here is sent in a stream: both sides know it.
//
// Every code is canonical (as in Deflate: shorter codes first, equal lengths by symbol),
// then complemented, then sent from its top bit down. Both coders keep a little-endian bit
// accumulator, so a code is kept here as `bits`, the transmitted string read right to left:
// `acc |= bits << n` writes it, and the low `length` bits of the accumulator match it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trelk::bank {

// Header byte 0.
inline constexpr std::uint8_t kBinaryLiterals = 0;  // a literal is 8 raw bits
inline constexpr std::uint8_t kAsciiLiterals = 1;   // a literal uses the literal code
// Header byte 1 is the number of low distance bits D of copies of length 3 and more;
// the window is 64 << D bytes.
inline constexpr std::uint8_t kMinDictionaryBits = 4;
inline constexpr std::uint8_t kMaxDictionaryBits = 6;
inline constexpr std::size_t kMaxWindow = std::size_t{64} << kMaxDictionaryBits;  // 4096

inline constexpr unsigned kMinCopy = 2;
inline constexpr unsigned kMaxCopy = 518;
inline constexpr unsigned kEndLength = 519;           // length symbol 15 with extra 255
inline constexpr unsigned kMaxLength2Distance = 256;  // length-2 copies have 2 low bits
inline constexpr unsigned kLength2LowBits = 2;

struct PrefixCode {
  std::uint16_t bits = 0;   // transmitted string, first bit in bit 0
  std::uint8_t length = 0;  // 1..13
};

// Code lengths, from which the codes follow.
inline constexpr std::array<std::uint8_t, 16> kLengthCodeLengths = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr std::array<std::uint8_t, 16> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr std::array<std::uint16_t, 16> kLengthBase = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};

inline constexpr std::array<std::uint8_t, 64> kDistanceCodeLengths = {2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                                                      6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                      8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Rows are the high hex digit of the byte.
inline constexpr std::array<std::uint8_t, 256> kLiteralCodeLengths = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 0x
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 1x
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 2x
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 3x
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 4x
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 5x
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 6x
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 7x
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 8x
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 9x
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // Ax
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // Bx
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // Cx
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // Dx
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // Ex
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // Fx
};

inline constexpr unsigned kMaxLengthCodeLength = 7;
inline constexpr unsigned kMaxDistanceCodeLength = 8;
inline constexpr unsigned kMaxLiteralCodeLength = 13;

// Canonical assignment, complemented, with the string reversed into accumulator order.
template <std::size_t N>
constexpr std::array<PrefixCode, N> MakePrefixCodes(const std::array<std::uint8_t, N>& lengths) {
  std::array<PrefixCode, N> codes{};
  unsigned next = 0;  // canonical code of the next symbol of the current length
  for (unsigned length = 1; length <= 16; ++length) {
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
      if (lengths[symbol] != length) continue;
      const unsigned sent = ~next & ((1u << length) - 1);
      unsigned reversed = 0;
      for (unsigned bit = 0; bit < length; ++bit) {
        reversed |= ((sent >> (length - 1 - bit)) & 1u) << bit;
      }
      codes[symbol] = {static_cast<std::uint16_t>(reversed), static_cast<std::uint8_t>(length)};
      ++next;
    }
    next <<= 1;
  }
  return codes;
}

inline constexpr std::array<PrefixCode, 16> kLengthCodes = MakePrefixCodes(kLengthCodeLengths);
inline constexpr std::array<PrefixCode, 64> kDistanceCodes = MakePrefixCodes(kDistanceCodeLengths);
inline constexpr std::array<PrefixCode, 256> kLiteralCodes = MakePrefixCodes(kLiteralCodeLengths);

// Length symbol of a copy length 2..518 (the symbols' ranges do not overlap).
constexpr unsigned LengthSymbol(unsigned length) {
  unsigned symbol = 15;
  while (kLengthBase[symbol] > length) --symbol;
  return symbol;
}

}  // namespace trelk::bank
