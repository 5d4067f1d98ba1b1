/*
 * Renders a song by running the program's loader and player on a fresh machine and copying out
 * each block they mix. The file is placed in a bank folder, the bank is opened, the module loaded,
 * the output started and only then the song played; each step needs the one before it. With no
 * count given, the row about to be played is watched before each pass to find where the song
 * repeats. A program exit during any of this becomes a Failure.
 */
#include "offline_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "bank_folder.h"
#include "base/byte_order.h"
#include "base/count_text.h"
#include "player_units.h"
#include "system/failure.h"

namespace trelk::mod {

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
  // The ring's length is read only after the output rate has been set.
  player.TakeRing(units.machine.run_time().get_mem(player.RingLength));
  // These two passes come before the song starts, and their output is not part of the render.
  player.MixPass();
  player.MixPass();
}

std::uint32_t blocks_for(double seconds, const Rendered& r) {
  // Rounds up to whole blocks: one second at 16393 Hz in blocks of 328 bytes is 49.98, so 50. The
  // rate and block length must be set first.
  return static_cast<std::uint32_t>(std::ceil(seconds * r.rate_hz / r.block_length));
}

// The rows the song has played, each with the speed it was entered at; the
// pass before a row's first is the one whose countdown stands at 1.
class LoopWatch {
 public:
  explicit LoopWatch(std::uint32_t loops) : loops_left_(loops) {}

  // True when the next pass would play a row already played at the same
  // speed, and no more loops are asked for.
  bool ends_before(const ModulePlayer& player, std::uint32_t passes, std::optional<SongLoop>& loop) {
    if (player.TickCountdown != 1) return false;
    // Position, row offset and speed make one key, so a row met again at another speed counts as
    // new.
    const std::uint32_t row =
        (std::uint32_t{player.OrderPosition} << 24) | (std::uint32_t{player.RowOffset} << 8) | player.SongSpeed;
    if (played_.insert(row).second) return false;
    // Set at the first return only, so further loops do not change the reported length.
    if (!loop)
      loop = SongLoop{passes, player.OrderPosition,
                      static_cast<std::uint8_t>(player.RowOffset % kPatternBytes / kRowBytes)};
    if (loops_left_ == 0) return true;
    --loops_left_;
    // The set restarts with this row in it, because the row is about to be played and its next
    // return ends the next loop.
    played_ = {row};
    return false;
  }

 private:
  std::uint32_t loops_left_;
  std::unordered_set<std::uint32_t> played_;
};

void mix_blocks(PlayerUnits& units, const RenderRequest& request, Rendered& out) {
  ModulePlayer& player = units.player;
  const bool whole_song = !request.blocks && !request.seconds;
  // These are upper limits for a whole song, so one that never repeats still ends. A count in the
  // request replaces them.
  std::uint32_t count = request.loops > 0 ? kMostBlocks : blocks_for(kLongestSeconds, out);
  if (request.blocks) count = *request.blocks;
  if (request.seconds) count = blocks_for(*request.seconds, out);
  LoopWatch watch(request.loops);
  out.bytes.reserve(std::size_t{std::min(count, blocks_for(kLongestSeconds, out))} * out.block_length);
  for (std::uint32_t k = 0; k < count; ++k) {
    if (whole_song && watch.ends_before(player, k, out.loop)) break;
    // The block's address is taken before the pass, as NextBlock names where that pass will write.
    const FarPtr block{player.MixRing.segment, player.NextBlock};
    player.MixPass();
    const auto bytes = units.machine.memory().read_span(block, out.block_length);
    out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
  }
}

}  // namespace

std::uint16_t card_rate(std::uint8_t sound_device) {
  const std::int32_t k = sound_device == kHighRateDevice ? 16 : 8;
  // Both divisions drop the remainder, as a whole-microsecond period requires: 1000000 / 16384 is
  // 61, and 1000000 / 61 is 16393. For the low rate the steps give 122 and 8196.
  return static_cast<std::uint16_t>(std::int32_t{kMicrosecond} / (std::int32_t{kMicrosecond} / (k * 1024)));
}

Rendered render_module(std::span<const std::uint8_t> file, const RenderRequest& request) {
  const std::uint8_t device = request.rate_hz == card_rate(kLowRateDevice) ? kLowRateDevice : kHighRateDevice;
  // Declared before the units so that it is destroyed after them, since they work from its path.
  BankFolder folder(kMember, file);
  if (folder.path().empty()) throw Failure(kExitFailed, "cannot make a folder for the bank");
  PlayerUnits units(folder.path(), device, false);
  Rendered out;
  try {
    units.bank.BankInit();
    std::uint16_t header = 0;
    units.loader.LoadModule(kModuleName, header, request.halve);
    out.rate_hz = card_rate(device);
    start_output(units, out.rate_hz);
    out.block_length = units.player.BlockLength;
    units.player.PlayModule(header);
    mix_blocks(units, request, out);
  } catch (const ProgramExit& exit) {
    throw Failure(kExitFailed, load_failure(exit));
  }
  return out;
}

std::string song_length(const Rendered& rendered) {
  if (!rendered.loop) return "over 10 minutes: no row comes back at the same speed before then";
  const SongLoop& loop = *rendered.loop;
  // As an example, 4500 passes of 328 bytes at 16393 Hz last 90.04 seconds, printed as 1:30.04.
  const double seconds = static_cast<double>(loop.passes) * rendered.block_length / rendered.rate_hz;
  const auto minutes = static_cast<int>(seconds / 60);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%05.2f", minutes, seconds - 60.0 * minutes);
  return std::string(text) + " (" + trelk::Counted(loop.passes, "tick", "ticks") + "), then again from position " +
         std::to_string(loop.position) + " row " + std::to_string(loop.row);
}

std::vector<std::uint8_t> wav_header(std::uint32_t data_bytes, std::uint32_t rate_hz) {
  constexpr std::uint32_t kHeader = 44;
  std::vector<std::uint8_t> wav(kHeader);
  std::copy_n("RIFF", 4, wav.begin());
  // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1036.
  store_u32le(wav, 4, data_bytes + kHeader - 8);
  std::copy_n("WAVEfmt ", 8, wav.begin() + 8);
  store_u32le(wav, 16, 16);  // format chunk size
  store_u16le(wav, 20, 1);   // PCM
  store_u16le(wav, 22, 1);   // mono
  store_u32le(wav, 24, rate_hz);
  store_u32le(wav, 28, rate_hz);  // bytes per second
  store_u16le(wav, 32, 1);        // bytes per frame
  store_u16le(wav, 34, 8);        // bits per sample
  std::copy_n("data", 4, wav.begin() + 36);
  store_u32le(wav, 40, data_bytes);
  return wav;
}

}  // namespace trelk::mod
