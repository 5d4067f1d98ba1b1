/*
 * Builds and splits integers byte by byte with shifts, so results don't depend on host byte order
 * or alignment; the 32-bit helpers combine two 16-bit ones, low half first.
 */
#pragma once
// Little-endian fields of the program's files, and the big-endian words of
// the music modules.
#include <cstddef>
#include <cstdint>
#include <span>

namespace trelk {

// No range check here: at + 1 must lie inside b.
inline std::uint16_t load_u16le(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t load_u32le(std::span<const std::uint8_t> b, std::size_t at) {
  // Widened before shifting, since a high half of 0x8000 or more would reach an int's sign bit.
  return std::uint32_t{load_u16le(b, at)} | (std::uint32_t{load_u16le(b, at + 2)} << 16);
}
inline void store_u16le(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void store_u32le(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  store_u16le(b, at, static_cast<std::uint16_t>(v));
  store_u16le(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint16_t load_u16be(std::span<const std::uint8_t> b, std::size_t at) {
  // Bytes 12 34 give 0x1234, where load_u16le gives 0x3412.
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

}  // namespace trelk
