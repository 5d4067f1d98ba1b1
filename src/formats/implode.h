// Encoder of the packed stream ("implode"), for the tools that build banks.
//
// The prefix codes of the format are fixed, so the exact size in bits of every literal and
// copy is known in advance: the encoder finds, for every position, the nearest match of
// each length (binary trees over the window, or on text hash chains; inside a run of one
// byte, from the earlier runs of that byte) and picks the cheapest sequence of literals and
// copies by a shortest-path parse over blocks of 64 KiB. A position from which the next one
// is reached as cheaply is not searched, nor one inside a long copy: that keeps text fast
// and costs a few bytes in a thousand.
//
// What it writes decodes in any decoder of the format: header, tokens, end code, zero
// padding and nothing after it. Copies are 2 to 516 bytes long (some decoders of the
// format overrun their buffer by a byte on a longer one), length-2 copies
// reach at most 256 bytes back, longer ones at most the window, and none reaches before
// the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trelk::bank {

enum class LiteralMode : std::uint8_t {
  kBinary = 0,  // 8 raw bits per literal: for any data
  kAscii = 1,   // literal code favouring printable text
};

// The header stores the number of low distance bits D; the window is 64 << D bytes.
enum class Dictionary : std::uint8_t {
  k1024 = 4,
  k2048 = 5,
  k4096 = 6,
};

struct ImplodeOptions {
  LiteralMode mode = LiteralMode::kBinary;
  Dictionary dictionary = Dictionary::k4096;
};

inline constexpr unsigned kImplodeMaxCopy = 516;
inline constexpr std::size_t kImplodeMaxInput = 0x7FFFFFFF;  // bank sizes are signed 32-bit

// Packs the whole input. Throws std::length_error for input over kImplodeMaxInput bytes and
// fails in no other way. Besides the output it takes work memory that grows with the
// input's size, up to about 1.3 MiB from 32 KiB on.
std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> input, const ImplodeOptions& options);

}  // namespace trelk::bank
