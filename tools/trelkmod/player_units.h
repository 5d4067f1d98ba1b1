#pragma once
// A machine of trelkmod's own over a bank folder, with the program's units
// wired to it as the program wires them: what both renderers start from. The
// machine has a sound card only when asked for one.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/unit_stack.h"
#include "base/settings_record.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace trelk::mod {

// The settings and the machine, made before the units.
struct PlayerMachine {
  PlayerMachine(const std::filesystem::path& dir, std::uint8_t sound_device, bool card);

  trelk::SettingsRecord settings;
  trelk::Machine machine;
};

struct PlayerUnits : PlayerMachine, trelk::UnitStack {
  PlayerUnits(const std::filesystem::path& dir, std::uint8_t sound_device, bool card)
      : PlayerMachine(dir, sound_device, card), UnitStack(machine, settings) {}
};

// Why the machine's program ended while a module was loaded or played.
std::string load_failure(const trelk::ProgramExit& exit);

}  // namespace trelk::mod
