#pragma once
// What a rig's units stand on, made before them (a rig derives from it ahead
// of the UnitStack): a folder of its own, the settings the units read and a
// fresh machine over the folder.
#include <utility>

#include "base/settings_record.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

namespace trelk::testing {

struct RigMachine {
  // `config` with the folder as its directory.
  RigMachine(const SettingsRecord& settings_in, MachineConfig config)
      : settings(settings_in), machine(in_folder(std::move(config), dir)) {}

  TempDir dir;
  SettingsRecord settings;
  Machine machine;

 private:
  static MachineConfig in_folder(MachineConfig config, const TempDir& dir) {
    config.directory = dir.path();
    return config;
  }
};

}  // namespace trelk::testing
