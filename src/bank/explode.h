// Decoder of the packed stream that every bank member is stored in ("explode").
//
// Stream: byte 0 literal mode (0 binary, 1 ASCII), byte 1 dictionary bits D (4, 5 or 6),
// then LSB-first tokens up to the end code. The decoder needs neither the packed nor the
// unpacked size; it stops at the end code and never looks at the bytes after it.
//
// Contract of Explode:
// - Input is pulled through `read`: it is asked for at most kExplodeReadSize bytes into a
//   buffer that the decoder owns, and returns how many it put there; 0 means no more input.
//   A count above the request is taken as the request. A short count is fine; after a 0 the
//   decoder does not ask again.
// - Output is pushed through `write`: each call hands over 1 to kExplodeMaxWrite bytes
//   in a buffer that the decoder owns and that is valid only during the call.
// - Whatever the input, the decoder stays inside its own buffers, stops, and has written out
//   every byte it decoded before it returns, including when it returns an error.
// - It keeps no state between calls and allocates about 41 KiB for the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace trelk::bank {

enum class ExplodeResult : int {
  kDone = 0,                // the end code was read
  kInputEnded = 1,          // input ran out before the end code (also: header cut short)
  kBadLiteralMode = -1,     // byte 0 is neither 0 nor 1
  kBadDictionarySize = -2,  // byte 1 is not 4, 5 or 6
  kDistanceTooFar = -3,     // a copy reaches back before the first byte of output
};

using ExplodeReader = std::function<std::size_t(std::uint8_t* buffer, std::size_t capacity)>;
using ExplodeWriter = std::function<void(const std::uint8_t* buffer, std::size_t count)>;

inline constexpr std::size_t kExplodeReadSize = 4096;
inline constexpr std::size_t kExplodeMaxWrite = 32768 + 517;

ExplodeResult Explode(const ExplodeReader& read, const ExplodeWriter& write);

// For a member whose entry declares its size: `write` gets at most `limit` bytes, and no
// more input is asked for once the stream gives more, since what lies past the declared
// size is damage; `overran` tells that it did.
struct BoundedExplode {
  ExplodeResult result = ExplodeResult::kDone;
  bool overran = false;
};
BoundedExplode ExplodeAtMost(const ExplodeReader& read, const ExplodeWriter& write, std::uint64_t limit);

// Convenience for whole buffers: appends the decoded bytes to `out`.
ExplodeResult Explode(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out);

// Short lower-case description for messages, e.g. "input ended before the end code".
std::string_view Describe(ExplodeResult result);

}  // namespace trelk::bank
