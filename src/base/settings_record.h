#pragma once
// TRELK.CFG: the 53-byte memory image of the game's settings and the result of
// the game that just ended, little-endian, no header. Reserved bytes are kept
// as read and written back unchanged.
#include <array>
#include <cstdint>
#include <span>

namespace trelk {

struct SettingsRecord {
  static constexpr std::size_t kSize = 53;

  std::uint8_t SoundDevice = 0;    // 0 speaker, 2/3 sound card (high/low rate), 4 none
  std::uint8_t ControlDevice = 0;  // 0 keyboard, 1 joystick
  std::uint8_t GreyDisplay = 0;    // exactly 1: grey shades
  std::uint8_t MusicOff = 0;       // non-zero: music channels stay muted
  std::array<std::uint8_t, 2> reserved_4{};
  std::uint16_t SbPort = 0;         // e.g. 220h
  std::uint8_t SbIrq = 0;           // 0..7
  std::uint8_t PagingHardware = 0;  // 0 Tseng, 1 Trident, 2 none
  std::array<std::uint8_t, 9> reserved_10{};
  std::uint8_t LevelMajor = 0;
  std::uint8_t LevelMinor = 0;
  std::array<std::uint8_t, 4> reserved_21{};
  std::int32_t Score = 0;
  std::array<std::uint8_t, 13> reserved_29{};
  std::array<std::uint8_t, 6> ControlKeys{};  // scan codes: left, right, up, down, button 1, button 2
  std::uint8_t reserved_48 = 0;
  std::uint8_t SlowPaletteWrite = 0;
  std::array<std::uint8_t, 3> reserved_50{};

  static SettingsRecord decode(std::span<const std::uint8_t, kSize> bytes);
  std::array<std::uint8_t, kSize> encode() const;
};

}  // namespace trelk
