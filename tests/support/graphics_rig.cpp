/*
 * Builds the machine and its units, starts the bank, video and sprite units in that order, and
 * gives tests direct access to video RAM, the DAC and the heap.
 */
#include "support/graphics_rig.h"

#include <algorithm>

namespace trelk::testing {

namespace {

MachineConfig rig_config(const RigOptions& options) {
  MachineConfig config;
  config.args = {"C:\\GAMEOVER.EXE", "-RUN"};
  config.heap_kb = options.heap_kb;
  config.svga = options.card;
  return config;
}

}  // namespace

// RigMachine is the first base, so it is complete before UnitStack receives the machine and
// settings.
GraphicsRig::GraphicsRig(RigOptions options)
    : RigMachine(options.settings, rig_config(options)), UnitStack(machine, settings) {
  // The bank file has to be in the folder before BankInit runs.
  if (!options.members.empty()) dir.write("trelk.-0", bank_bytes(options.members));
  bank.BankInit();
  video.VideoInit();
  sprites.SpriteInit();
  if (options.picture_mode) video.ScreenInit();
}

std::uint8_t GraphicsRig::vram(int page, std::size_t offset) {
  // Page 1, offset 5 is byte 10005h of video RAM.
  return machine.vga().ram()[static_cast<std::size_t>(page) * kPageBytes + offset];
}

FarPtr GraphicsRig::place(const Image& image) {
  const auto record = image_records({image});
  const FarPtr block = machine.run_time().get_mem(static_cast<std::uint32_t>(record.size()));
  machine.memory().copy_in(block, record);
  return block;
}

void GraphicsRig::fill_page(int page, std::uint8_t value) {
  video.SetWritePage(static_cast<std::uint8_t>(page));
  const auto all = machine.memory().write_span(kWindow, kPageBytes);
  std::fill(all.begin(), all.end(), value);
  video.SetWritePage(0);
}

Palette GraphicsRig::dac() {
  Palette palette{};
  for (int i = 0; i < Dac::kEntries; ++i) {
    const Dac::Entry& entry = machine.vga().dac().entry(static_cast<std::uint8_t>(i));
    // Entry i fills bytes 3i to 3i + 2, so entry 255 ends at byte 767.
    std::copy(entry.begin(), entry.end(), palette.begin() + i * 3);
  }
  return palette;
}

}  // namespace trelk::testing
