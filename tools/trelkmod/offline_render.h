#pragma once
// Renders a packed module offline with the program's own loader and player on
// a machine of its own: the bytes that the sound card would be given in the
// mixing passes after PlayModule, following a start of the sound output
// (channels at rest, MasterVolume 255, MusicOff 0). Each pass gives one block
// of BlockLength bytes (rate / 50, rounded).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trelk::mod {

// The longest render asked for by a count: an hour.
inline constexpr double kMostSeconds = 3600.0;
inline constexpr std::uint32_t kMostBlocks = 180'000;

inline constexpr std::uint32_t kMostLoops = 1000;

struct RenderRequest {
  std::uint16_t rate_hz = 16393;        // 16393 or 8196
  std::optional<std::uint32_t> blocks;  // exactly this many passes
  std::optional<double> seconds;        // the fewest passes that last this long
  std::uint32_t loops = 0;              // without a count: the song's loop this many times more
  bool halve = false;                   // the loader halves every sample
};

// Where the song comes back to a row it has played, at the same speed: from
// there on it plays what it played before.
struct SongLoop {
  std::uint32_t passes = 0;  // the passes before it comes back: the song's length
  std::uint8_t position = 0;
  std::uint8_t row = 0;
};

struct Rendered {
  std::vector<std::uint8_t> bytes;  // 8-bit unsigned, 0x80 silence
  std::uint16_t rate_hz = 0;
  std::uint16_t block_length = 0;
  std::optional<SongLoop> loop;  // without a count; nothing when the song ran to the cap first
};

// The rate that the card's time constant gives for a SoundDevice of 2 or 3.
std::uint16_t card_rate(std::uint8_t sound_device);
// Without a count the song is rendered up to the pass before it first comes
// back to a row it has played with the same speed (then `loops` times more
// through what follows), at most 10 minutes, or an hour with loops.
// Failure (kExitFailed) with the reason when the module cannot be loaded.
Rendered render_module(std::span<const std::uint8_t> file, const RenderRequest& request);

// How long the song of a render without a count is, and where it goes on:
// "0:41.69 (2083 ticks), then again from position 2 row 0".
std::string song_length(const Rendered& rendered);

// The header of an 8-bit unsigned mono WAV file whose data, `data_bytes`
// long, follow it.
std::vector<std::uint8_t> wav_header(std::uint32_t data_bytes, std::uint32_t rate_hz);

}  // namespace trelk::mod
