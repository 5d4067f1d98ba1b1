/*
 * Sets up the program's units over a one-member bank and drives its module player by hand. A test
 * builds a module from cells and samples, the constructor packs it into the bank, and `play` loads
 * it, prepares the ring and starts it. After that each `pass` mixes one block and hands back its
 * bytes, so output can be checked block by block.
 */
#include "support/sound_rig.h"

namespace trelk::testing {

namespace {

MachineConfig rig_config() {
  MachineConfig config;
  config.args = {"C:\\GAMEOVER.EXE", "-RUN"};
  return config;
}

}  // namespace

modfile::Module module_of(std::vector<modfile::Sample> samples, const std::vector<Row>& rows) {
  modfile::Module module;
  module.samples = std::move(samples);
  // Fills up with empty samples, or cuts, to the 31 slots of the form.
  module.samples.resize(31);
  module.patterns.resize(1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // A row is 16 bytes and a cell 4, so cell 3 of row 2 starts at 44; a row must hold no more
      // than four cells.
      std::copy(rows[r][c].begin(), rows[r][c].end(),
                module.patterns[0].begin() + static_cast<std::ptrdiff_t>(r * 16 + c * 4));
    }
  }
  return module;
}

std::array<std::uint8_t, modfile::kCellBytes> cell(std::uint8_t sample, std::uint16_t period, std::uint8_t effect,
                                                   std::uint8_t parameter) {
  return modfile::EncodeCell(sample, period, effect, parameter);
}

std::vector<std::int8_t> nibbles(const std::vector<int>& values) {
  std::vector<std::int8_t> data;
  // The value goes into the high four bits: 7 becomes 112 and -8 becomes -128.
  for (const int v : values) data.push_back(static_cast<std::int8_t>(v << 4));
  return data;
}

// RigMachine is the first base, so its machine and settings exist when UnitStack takes them; the
// bank file is written before BankInit runs.
SoundRig::SoundRig(const std::vector<std::uint8_t>& file, SettingsRecord settings_in)
    : RigMachine(settings_in, rig_config()), UnitStack(machine, settings) {
  if (!file.empty()) dir.write("trelk.-0", bank_bytes({{kMember, file}}));
  bank.BankInit();
}

SoundRig::SoundRig(const modfile::Module& module, SettingsRecord settings_in)
    : SoundRig(modfile::Serialize(module, modfile::Form::kPacked), settings_in) {}

std::uint16_t SoundRig::load(bool halve) {
  loader.LoadModule("hiscore.mod", header, halve);
  return header;
}

void SoundRig::start(std::uint16_t rate_hz, std::uint16_t block_length) {
  sound.MasterVolume = 255;
  player.SetOutputRate(rate_hz);
  player.BlockLength = block_length;
  player.RingLength = static_cast<std::uint16_t>(ModulePlayer::kRingBlocks * block_length);
  // The ring's size must be set before this: blocks of 16 bytes ask for 3 x 16 = 48.
  player.TakeRing(machine.run_time().get_mem(player.RingLength));
}

void SoundRig::play(std::uint16_t rate_hz, std::uint16_t block_length) {
  load();
  start(rate_hz, block_length);
  player.PlayModule(header);
}

std::vector<std::uint8_t> SoundRig::pass() {
  // The address is taken before the pass, so the copy comes from the block that was next then,
  // even if the pass moves NextBlock on.
  const FarPtr block{player.MixRing.segment, player.NextBlock};
  player.MixPass();
  std::vector<std::uint8_t> bytes(player.BlockLength);
  machine.memory().copy_out(block, bytes);
  return bytes;
}

std::vector<std::uint8_t> SoundRig::passes(int n) {
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < n; ++k) {
    const auto block = pass();
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return bytes;
}

}  // namespace trelk::testing
