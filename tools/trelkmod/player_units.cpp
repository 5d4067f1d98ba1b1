/*
 * Sets up the machine and settings record a module player runs on, and words the exit that ends a
 * load.
 */
#include "player_units.h"

namespace trelk::mod {

namespace {

trelk::MachineConfig tool_machine(const std::filesystem::path& dir, bool card) {
  trelk::MachineConfig config;
  config.directory = dir;
  config.args = {"C:\\TRELKMOD.EXE"};
  // The reset is what leaves the machine without a card; otherwise the config keeps the one it
  // starts with.
  if (!card) config.sound_card.reset();
  config.mouse = false;
  return config;
}

}  // namespace

PlayerMachine::PlayerMachine(const std::filesystem::path& dir, std::uint8_t sound_device, bool card)
    : machine(tool_machine(dir, card)) {
  settings.SoundDevice = sound_device;
}

std::string load_failure(const trelk::ProgramExit& exit) {
  return exit.code == trelk::RunTime::kHeapOverflow ? "the module does not fit in the machine's memory"
                                                    : "the module could not be loaded";
}

}  // namespace trelk::mod
