#pragma once
#include <compare>
#include <cstdint>

namespace trelk {

// A real-mode address. Offsets wrap at 64 KiB; linear addresses wrap at 1 MiB.
struct FarPtr {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  constexpr std::uint32_t linear() const { return ((std::uint32_t{segment} << 4) + offset) & 0xF'FFFF; }
  constexpr FarPtr plus(std::uint16_t delta) const { return {segment, static_cast<std::uint16_t>(offset + delta)}; }
  // The same address with the offset below 16, as the run time hands out blocks.
  static constexpr FarPtr normalized(std::uint32_t linear) {
    return {static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 0xF)};
  }
  constexpr bool is_null() const { return segment == 0 && offset == 0; }
  friend constexpr auto operator<=>(const FarPtr&, const FarPtr&) = default;
};

}  // namespace trelk
