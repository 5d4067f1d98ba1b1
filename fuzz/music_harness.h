// The module loader and player over a bank of one member, for the fuzz
// targets of loading and of playing. The first input byte picks settings
// (bit 0 halves the samples, bit 1 the low rate, bit 2 MusicOff, bit 3 no
// sound card); bits 4 and 5 declare the member's sizes as the graphics
// harness reads them; the rest is the member "FUZZ.4MD".
#pragma once

#include <cstdint>
#include <functional>

#include "base/settings_record.h"
#include "graphics_harness.h"
#include "platform/program_exit.h"
#include "shared_machine.h"

namespace trelk::fuzzing {

inline constexpr std::uint8_t kHalve = 0x01;
inline constexpr std::uint8_t kLowRate = 0x02;
inline constexpr std::uint8_t kMusicOff = 0x04;
inline constexpr std::uint8_t kNoCard = 0x08;
// The loader reads and clears as much as the samples declare, up to what the
// heap holds: a small heap keeps each input's work small and still holds a
// module of a few patterns, and reaches the loader's "no room" ends sooner.
inline constexpr std::uint32_t kMusicHeapKb = 48;

inline SettingsRecord music_settings(std::uint8_t flags) {
  SettingsRecord settings;
  settings.SoundDevice = (flags & kNoCard) != 0 ? 0 : (flags & kLowRate) != 0 ? 3 : 2;
  settings.MusicOff = (flags & kMusicOff) != 0 ? 1 : 0;
  return settings;
}

// Loads the module and runs `body` with its header's segment and the heap's
// free bytes before the load; the end of the program (no room in the heap)
// is a normal outcome.
inline void run_music(const std::uint8_t* data, std::size_t size,
                      const std::function<void(Machine&, Units&, std::uint16_t, std::uint32_t)>& body) {
  if (size == 0) return;
  SharedMachine& shared = shared_machine(kMusicHeapKb);
  write_bank(shared.files(), "FUZZ.4MD", data[0], {data + 1, size - 1});
  Machine& machine = shared.machine();
  {
    Units units(machine, music_settings(data[0]));
    try {
      units.bank.BankInit();
      std::uint16_t header = 0;
      const std::uint32_t free_before = machine.run_time().mem_avail();
      units.loader.LoadModule("fuzz.mod", header, (data[0] & kHalve) != 0);
      body(machine, units, header, free_before);
    } catch (const ProgramExit&) {
    }
  }
  shared.reset();
}

}  // namespace trelk::fuzzing
