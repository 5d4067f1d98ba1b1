#pragma once
// A machine of trelkmod's own over a bank folder, with the program's loader
// and player wired to it as the program wires them: what both renderers
// start from. The machine has a sound card only when asked for one.
#include <cstdint>
#include <filesystem>
#include <string>

#include "bank/bank_reader.h"
#include "base/settings_record.h"
#include "base/sound_state.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "sound/module_loader.h"
#include "sound/module_player.h"
#include "support/fatal_error.h"
#include "support/paragraph_memory.h"

namespace trelk::mod {

struct PlayerUnits {
  PlayerUnits(const std::filesystem::path& dir, std::uint8_t sound_device, bool card);

  trelk::SettingsRecord settings;
  trelk::Machine machine;
  trelk::FatalErrors fatal{machine};
  trelk::ParagraphMemory paragraphs{machine.run_time(), machine.memory()};
  trelk::BankReader bank{machine, fatal};
  trelk::SoundState sound;
  trelk::ModuleLoader loader{machine, settings, bank, paragraphs};
  trelk::ModulePlayer player{machine, settings, sound, loader};
};

// Why the machine's program ended while a module was loaded or played.
std::string load_failure(const trelk::ProgramExit& exit);

}  // namespace trelk::mod
