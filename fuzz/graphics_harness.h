// The graphics units on a fresh machine over a bank of one member, packed
// with the project's encoder into a folder of its own, for the fuzz targets
// of the picture, sprite-bank and frame-set loaders. The first input byte
// picks settings (bit 0 grey display, bits 1-2 the paging hardware, bit 3
// slow palette writes); the rest is the member.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>

#include "app/settings_record.h"
#include "app/sprite_text.h"
#include "bank/bank_format.h"
#include "bank/bank_reader.h"
#include "bank/implode.h"
#include "gfx/frame_font.h"
#include "gfx/frames.h"
#include "gfx/pcx.h"
#include "gfx/sprites.h"
#include "gfx/video.h"
#include "platform/program_exit.h"
#include "sound/sound_state.h"
#include "support/fatal_error.h"
#include "support/paragraph_memory.h"

namespace trelk::fuzzing {

inline SettingsRecord settings_from(std::uint8_t flags) {
  SettingsRecord settings;
  settings.GreyDisplay = flags & 1;
  settings.PagingHardware = (flags >> 1) & 3;
  settings.SlowPaletteWrite = (flags >> 3) & 1;
  return settings;
}

inline std::filesystem::path bank_folder(const std::string& name, std::span<const std::uint8_t> member) {
  std::string pattern = (std::filesystem::temp_directory_path() / "trelk-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path dir(pattern);
  const auto packed = bank::Implode(member, {});
  const auto entry = bank::SerializeBankEntry(bank::MakeBankEntry(
      name, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(member.size())));
  std::ofstream bank(dir / "trelk.-0", std::ios::binary);
  bank.write(reinterpret_cast<const char*>(entry.data()), static_cast<std::streamsize>(entry.size()));
  bank.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  return dir;
}

struct Units {
  explicit Units(Machine& machine, std::uint8_t flags)
      : settings(settings_from(flags)),
        fatal(machine),
        paragraphs(machine.run_time(), machine.memory()),
        bank(machine, fatal),
        frames(machine, bank, paragraphs),
        video(machine, settings, sound, frames),
        pcx(machine, bank, video),
        sprites(machine, bank),
        frame_font(machine, video, frames),
        sprite_text(machine, video, sprites) {}

  SettingsRecord settings;
  FatalErrors fatal;
  ParagraphMemory paragraphs;
  BankReader bank;
  SoundState sound;
  FrameSet frames;
  VideoUnit video;
  PcxLoader pcx;
  SpriteUnit sprites;
  FrameFont frame_font;
  SpriteText sprite_text;
};

// Starts the units, sets the picture mode and runs `body`; the end of the
// program (a loader's memory error) is a normal outcome.
inline void run(const std::string& member_name, const std::uint8_t* data, std::size_t size,
                const std::function<void(Machine&, Units&)>& body) {
  if (size == 0) return;
  const std::filesystem::path dir = bank_folder(member_name, {data + 1, size - 1});
  if (dir.empty()) return;
  {
    Machine machine(MachineConfig{dir, {"C:\\GAMEOVER.EXE", "-RUN"}, 512, {}});
    Units units(machine, data[0]);
    try {
      units.bank.BankInit();
      units.video.VideoInit();
      units.sprites.SpriteInit();
      units.video.ScreenInit();
      body(machine, units);
    } catch (const ProgramExit&) {
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace trelk::fuzzing
