#include "offline_render.h"

#include <algorithm>
#include <cmath>

#include "bank_folder.h"
#include "player_units.h"
#include "support/byte_order.h"

namespace trelkmod {

namespace {

using namespace trelk;

constexpr const char* kMember = "RENDER.4MD";
constexpr const char* kModuleName = "render.mod";
constexpr std::uint32_t kMicrosecond = 1000000;
constexpr double kLongestSeconds = 600.0;
constexpr std::uint8_t kHighRateDevice = 2;
constexpr std::uint8_t kLowRateDevice = 3;

// What the output unit's start does for the player, the ring in the heap.
void start_output(PlayerUnits& units, std::uint16_t rate_hz) {
  ModulePlayer& player = units.player;
  units.sound.MasterVolume = 255;
  player.SetOutputRate(rate_hz);
  player.TakeRing(units.machine.run_time().get_mem(player.RingLength));
  player.MixPass();
  player.MixPass();
}

std::uint32_t blocks_for(double seconds, const Rendered& r) {
  return static_cast<std::uint32_t>(std::ceil(seconds * r.rate_hz / r.block_length));
}

// Once through the order: the pass that wraps to position 0 plays the last
// row's first tick, its remaining ticks follow, and the pass after them would
// play row 0 again.
bool song_came_round(const ModulePlayer& player, bool& wrapped) {
  if (player.OrderPosition == 0 && player.RowOffset % kPatternBytes == 0) wrapped = true;
  return wrapped && player.TickCountdown == 1;
}

void mix_blocks(PlayerUnits& units, const RenderRequest& request, Rendered& out) {
  ModulePlayer& player = units.player;
  const std::uint32_t longest = blocks_for(kLongestSeconds, out);
  std::uint32_t count = longest;
  if (request.blocks) count = *request.blocks;
  if (request.seconds) count = blocks_for(*request.seconds, out);
  const bool whole_song = !request.blocks && !request.seconds;
  bool wrapped = false;
  out.bytes.reserve(std::size_t{count} * out.block_length);
  for (std::uint32_t k = 0; k < count; ++k) {
    const FarPtr block{player.MixRing.segment, player.NextBlock};
    player.MixPass();
    const auto bytes = units.machine.memory().read_span(block, out.block_length);
    out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
    if (whole_song && song_came_round(player, wrapped)) break;
  }
}

}  // namespace

std::uint16_t CardRate(std::uint8_t sound_device) {
  const std::int32_t k = sound_device == kHighRateDevice ? 16 : 8;
  return static_cast<std::uint16_t>(std::int32_t{kMicrosecond} / (std::int32_t{kMicrosecond} / (k * 1024)));
}

std::optional<Rendered> RenderModule(std::span<const std::uint8_t> file, const RenderRequest& request, std::string& error) {
  const std::uint8_t device = request.rate_hz == CardRate(kLowRateDevice) ? kLowRateDevice : kHighRateDevice;
  BankFolder folder(kMember, file);
  if (folder.path().empty()) {
    error = "cannot make a folder for the bank";
    return std::nullopt;
  }
  PlayerUnits units(folder.path(), device, false);
  Rendered out;
  try {
    units.bank.BankInit();
    std::uint16_t header = 0;
    units.loader.LoadModule(kModuleName, header, request.halve);
    out.rate_hz = CardRate(device);
    start_output(units, out.rate_hz);
    out.block_length = units.player.BlockLength;
    units.player.PlayModule(header);
    mix_blocks(units, request, out);
  } catch (const ProgramExit& exit) {
    error = LoadFailure(exit);
    return std::nullopt;
  }
  return out;
}

std::vector<std::uint8_t> WavHeader(std::uint32_t data_bytes, std::uint32_t rate_hz) {
  constexpr std::uint32_t kHeader = 44;
  std::vector<std::uint8_t> wav(kHeader);
  std::copy_n("RIFF", 4, wav.begin());
  store_u32le(wav, 4, data_bytes + kHeader - 8);
  std::copy_n("WAVEfmt ", 8, wav.begin() + 8);
  store_u32le(wav, 16, 16);       // format chunk size
  store_u16le(wav, 20, 1);        // PCM
  store_u16le(wav, 22, 1);        // mono
  store_u32le(wav, 24, rate_hz);
  store_u32le(wav, 28, rate_hz);  // bytes per second
  store_u16le(wav, 32, 1);        // bytes per frame
  store_u16le(wav, 34, 8);        // bits per sample
  std::copy_n("data", 4, wav.begin() + 36);
  store_u32le(wav, 40, data_bytes);
  return wav;
}

}  // namespace trelkmod
