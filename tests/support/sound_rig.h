#pragma once
// The program's units on a fresh machine over a bank in a folder of its own,
// with the module loader and player driven as the output unit drives them (a
// ring placed as it places it): the frame of the music tests.
#include <cstdint>
#include <vector>

#include "app/unit_stack.h"
#include "base/settings_record.h"
#include "formats/module_file.h"
#include "support/bank_builder.h"
#include "support/rig_machine.h"

namespace trelk::testing {

inline SettingsRecord card_settings(std::uint8_t sound_device = 2) {
  SettingsRecord settings;
  settings.SoundDevice = sound_device;
  return settings;
}

// A module of `samples` (31 slots, "M.K.") with `rows` written into pattern 0
// from row 0: a row is four cells of the file's form.
using Row = std::vector<std::array<std::uint8_t, modfile::kCellBytes>>;
modfile::Module module_of(std::vector<modfile::Sample> samples, const std::vector<Row>& rows = {});
// A cell: sample number, note's period (0: none), effect, parameter.
std::array<std::uint8_t, modfile::kCellBytes> cell(std::uint8_t sample, std::uint16_t period, std::uint8_t effect = 0,
                                                   std::uint8_t parameter = 0);
// Samples from 4-bit values, two to a packed byte.
std::vector<std::int8_t> nibbles(const std::vector<int>& values);

class SoundRig : public RigMachine, public UnitStack {
 public:
  static constexpr const char* kMember = "HISCORE.4MD";

  // The packed module `file` as the bank's member kMember (none: no bank).
  explicit SoundRig(const std::vector<std::uint8_t>& file = {}, SettingsRecord settings = card_settings());
  explicit SoundRig(const modfile::Module& module, SettingsRecord settings = card_settings());

  // LoadModule("hiscore.mod"); the header's segment.
  std::uint16_t load(bool halve = false);
  // What the output unit's start leaves for the player: the step table for
  // the rate, a ring of three blocks, speed 255, the channels at rest and
  // halted, MasterVolume 255.
  void start(std::uint16_t rate_hz = 16393, std::uint16_t block_length = 16);
  // load, start and PlayModule.
  void play(std::uint16_t rate_hz = 16393, std::uint16_t block_length = 16);
  // One MixPass; the bytes of the block it wrote.
  std::vector<std::uint8_t> pass();
  // `n` passes; the bytes of every block in order.
  std::vector<std::uint8_t> passes(int n);

  std::uint16_t header = 0;
};

}  // namespace trelk::testing
