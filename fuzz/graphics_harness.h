// The graphics units over a bank of one member, for the fuzz targets of the
// picture, sprite-bank and frame-set loaders. The first input byte picks
// settings (bit 0 grey display, bits 1-2 the paging hardware, bit 3 slow
// palette writes); with bit 4 the next 4 bytes are the entry's unpacked size
// and with bit 5 the 4 after them its packed size, little-endian, instead of
// the true sizes; the rest is the member.
// The member is packed as plain literals, which costs next to nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/unit_stack.h"
#include "bank/bank_format.h"
#include "base/settings_record.h"
#include "platform/program_exit.h"
#include "shared_machine.h"

namespace trelk::fuzzing {

inline constexpr std::uint8_t kDeclaresUnpacked = 0x10;
inline constexpr std::uint8_t kDeclaresPacked = 0x20;

inline SettingsRecord settings_from(std::uint8_t flags) {
  SettingsRecord settings;
  settings.GreyDisplay = flags & 1;
  settings.PagingHardware = (flags >> 1) & 3;
  settings.SlowPaletteWrite = (flags >> 3) & 1;
  return settings;
}

// A binary-mode stream of literals only: 9 bits a byte, then the end code
// (16 bits), in a buffer sized at once.
inline std::vector<std::uint8_t> literal_stream(std::span<const std::uint8_t> member) {
  std::vector<std::uint8_t> out(2 + (member.size() * 9 + 16 + 7) / 8);
  out[1] = 4;
  std::size_t at = 2;
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t value, int width) {
    bits |= value << count;
    count += width;
    while (count >= 8) {
      out[at++] = static_cast<std::uint8_t>(bits);
      bits >>= 8;
      count -= 8;
    }
  };
  // Eight literals fill nine bytes: the first seven's flags and bytes, then the eighth byte.
  std::size_t next = 0;
  for (; next + 8 <= member.size(); next += 8) {
    std::uint64_t low = 0;
    for (std::size_t i = 0; i < 7; ++i) low |= std::uint64_t{member[next + i]} << (9 * i + 1);
    for (std::size_t i = 0; i < 8; ++i) out[at++] = static_cast<std::uint8_t>(low >> (8 * i));
    out[at++] = member[next + 7];
  }
  for (; next < member.size(); ++next) put(std::uint32_t{member[next]} << 1, 9);
  put(1, 1);
  put(0, 7);
  put(0xFF, 8);
  if (count > 0) out[at] = static_cast<std::uint8_t>(bits);
  return out;
}

// Takes a little-endian 32-bit size off the front of `input` when `wanted`.
inline std::optional<std::int32_t> take_size(std::span<const std::uint8_t>& input, bool wanted) {
  if (!wanted || input.size() < 4) return std::nullopt;
  const std::uint32_t value = input[0] | input[1] << 8 | input[2] << 16 | std::uint32_t{input[3]} << 24;
  input = input.subspan(4);
  return static_cast<std::int32_t>(value);
}

inline void write_bank(MemoryDos& files, const std::string& name, std::uint8_t flags,
                       std::span<const std::uint8_t> rest) {
  const auto unpacked = take_size(rest, flags & kDeclaresUnpacked);
  const auto packed_declared = take_size(rest, flags & kDeclaresPacked);
  const auto packed = literal_stream(rest);
  bank::BankEntry entry = bank::MakeBankEntry(name, 0, 0);
  entry.unpacked_size = unpacked.value_or(static_cast<std::int32_t>(rest.size()));
  entry.packed_size = packed_declared.value_or(static_cast<std::int32_t>(packed.size()));
  const auto raw = bank::SerializeBankEntry(entry);
  std::vector<std::uint8_t> bank(raw.begin(), raw.end());
  bank.insert(bank.end(), packed.begin(), packed.end());
  files.put_file("trelk.-0", bank);
}

// The program's units over the shared machine, with the settings an input
// picks (a base, so that they are there before the units read them).
struct InputSettings {
  SettingsRecord settings;
};

struct Units : InputSettings, UnitStack {
  Units(Machine& machine, const SettingsRecord& picked) : InputSettings{picked}, UnitStack(machine, settings) {}
};

// Starts the units, sets the picture mode and runs `body`; the end of the
// program (a loader's memory error) is a normal outcome.
inline void run(const std::string& member_name, const std::uint8_t* data, std::size_t size,
                const std::function<void(Machine&, Units&)>& body) {
  if (size == 0) return;
  SharedMachine& shared = shared_machine();
  write_bank(shared.files(), member_name, data[0], {data + 1, size - 1});
  Machine& machine = shared.machine();
  {
    Units units(machine, settings_from(data[0]));
    try {
      units.bank.BankInit();
      units.video.VideoInit();
      units.sprites.SpriteInit();
      units.video.ScreenInit();
      body(machine, units);
    } catch (const ProgramExit&) {
    }
  }
  shared.reset();
}

}  // namespace trelk::fuzzing
