/*
 * Converts the settings between their fixed-offset byte image and named fields. decode and encode
 * use the same offsets and widths, which together cover all 53 bytes without a gap, so reserved
 * bytes survive a round trip. A change to one layout has to be made in the other too.
 */
#include "base/settings_record.h"

#include <algorithm>

#include "base/byte_order.h"

namespace trelk {

namespace {

// The array's size sets how many bytes are taken: `reserved_10` holds 9, so it covers offsets 10
// to 18. Nothing checks the range, so `at` + N must stay within `b`.
template <std::size_t N>
void load_bytes(std::span<const std::uint8_t> b, std::size_t at, std::array<std::uint8_t, N>& out) {
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
}

template <std::size_t N>
void store_bytes(std::span<std::uint8_t> b, std::size_t at, const std::array<std::uint8_t, N>& in) {
  std::copy(in.begin(), in.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

SettingsRecord SettingsRecord::decode(std::span<const std::uint8_t, kSize> bytes) {
  SettingsRecord r;
  r.SoundDevice = bytes[0];
  r.ControlDevice = bytes[1];
  r.GreyDisplay = bytes[2];
  r.MusicOff = bytes[3];
  load_bytes(bytes, 4, r.reserved_4);
  r.SbPort = load_u16le(bytes, 6);
  r.SbIrq = bytes[8];
  r.PagingHardware = bytes[9];
  load_bytes(bytes, 10, r.reserved_10);
  r.LevelMajor = bytes[19];
  r.LevelMinor = bytes[20];
  load_bytes(bytes, 21, r.reserved_21);
  // The sign comes back through the cast: four FF bytes load as 0xFFFFFFFF and give -1.
  r.Score = static_cast<std::int32_t>(load_u32le(bytes, 25));
  load_bytes(bytes, 29, r.reserved_29);
  load_bytes(bytes, 42, r.ControlKeys);
  r.reserved_48 = bytes[48];
  r.SlowPaletteWrite = bytes[49];
  load_bytes(bytes, 50, r.reserved_50);
  return r;
}

std::array<std::uint8_t, SettingsRecord::kSize> SettingsRecord::encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  bytes[0] = SoundDevice;
  bytes[1] = ControlDevice;
  bytes[2] = GreyDisplay;
  bytes[3] = MusicOff;
  store_bytes(bytes, 4, reserved_4);
  store_u16le(bytes, 6, SbPort);
  bytes[8] = SbIrq;
  bytes[9] = PagingHardware;
  store_bytes(bytes, 10, reserved_10);
  bytes[19] = LevelMajor;
  bytes[20] = LevelMinor;
  store_bytes(bytes, 21, reserved_21);
  store_u32le(bytes, 25, static_cast<std::uint32_t>(Score));
  store_bytes(bytes, 29, reserved_29);
  store_bytes(bytes, 42, ControlKeys);
  bytes[48] = reserved_48;
  bytes[49] = SlowPaletteWrite;
  store_bytes(bytes, 50, reserved_50);
  return bytes;
}

}  // namespace trelk
