// Rendering music: the mixer alone, in host nanoseconds per channel-sample
// (one output byte of one channel), and the whole of `trelkmod render` (bank,
// loader, player and WAV file), in seconds of music per second. Goals: under
// 2 ns per channel-sample, at least 3,000 times real time.
//
// The module keeps all four channels sounding: every row starts a note with
// a looping sample on each channel, and two channels slide between rows.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/module_file.h"
#include "offline_render.h"
#include "sound/channel_mixer.h"
#include "system/failure.h"

namespace {

namespace fs = std::filesystem;
using trelk::modfile::Module;

constexpr std::uint16_t kRate = 16393;
constexpr std::uint16_t kBlockLength = 328;
constexpr std::uint32_t kBlocks = 50 * 60;  // a minute of music
constexpr std::size_t kChannels = 4;

std::vector<std::int8_t> wave(std::size_t length, int harmonic) {
  std::vector<std::int8_t> data(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto phase = static_cast<int>((i * static_cast<std::size_t>(harmonic) * 16) % 256);
    data[i] = static_cast<std::int8_t>(phase < 128 ? phase - 64 : 191 - phase);
  }
  return data;
}

Module busy_module() {
  Module module;
  for (int i = 0; i < 31; ++i) {
    trelk::modfile::Sample sample;
    if (i < 4) {
      sample.data = wave(4000, i + 1);
      sample.loop_start = 500;
      sample.loop_length = 1500;
    }
    module.samples.push_back(sample);
  }
  module.song_length = 4;
  module.order = {0, 1, 2, 3};
  constexpr std::array<std::uint16_t, 8> kPeriods = {428, 381, 339, 320, 285, 254, 226, 214};
  constexpr std::array<std::uint8_t, kChannels> kEffects = {0x0, 0x1, 0x3, 0xA};
  constexpr std::array<std::uint8_t, kChannels> kParameters = {0x00, 0x02, 0x04, 0x11};
  for (std::size_t p = 0; p < 4; ++p) {
    auto& pattern = module.patterns.emplace_back();
    for (std::size_t row = 0; row < 64; ++row) {
      for (std::size_t c = 0; c < kChannels; ++c) {
        const auto period = kPeriods[(row + c * 3 + p) % kPeriods.size()];
        const auto cell =
            trelk::modfile::EncodeCell(static_cast<std::uint8_t>(c + 1), period, kEffects[c], kParameters[c]);
        std::copy(cell.begin(), cell.end(), pattern.begin() + static_cast<std::ptrdiff_t>(row * 16 + c * 4));
      }
    }
  }
  return module;
}

// Four looping voices at different pitches mixed into one block, as a pass
// mixes them.
void BM_MixFourChannels(benchmark::State& state) {
  const auto sample = wave(4000, 3);
  const std::vector<std::uint8_t> bytes(sample.begin(), sample.end());
  std::array<trelk::MixVoice, kChannels> voices{};
  constexpr std::array<std::uint16_t, kChannels> kSteps = {64, 128, 203, 483};
  for (std::size_t c = 0; c < kChannels; ++c) {
    voices[c] = {.position = 0,
                 .fraction = 0,
                 .step = kSteps[c],
                 .end = 4000,
                 .loop_start = 500,
                 .loop_length = 1500,
                 .factor = 63};
  }
  std::vector<std::uint8_t> block(kBlockLength);
  for (auto _ : state) {
    trelk::MixFirst(bytes, voices[0], block);
    for (std::size_t c = 1; c < kChannels; ++c) trelk::MixAdd(bytes, voices[c], block);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  const double channel_samples = static_cast<double>(state.iterations()) * kBlockLength * kChannels;
  state.counters["per_channel_sample"] =
      benchmark::Counter(channel_samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// render_module and the WAV header, in the process: what `trelkmod render`
// does apart from reading and writing its files.
void BM_RenderMinute(benchmark::State& state) {
  const auto file = trelk::modfile::Serialize(busy_module(), trelk::modfile::Form::kPacked);
  trelk::mod::RenderRequest request;
  request.rate_hz = kRate;
  request.blocks = kBlocks;
  for (auto _ : state) {
    trelk::mod::Rendered rendered;
    try {
      rendered = trelk::mod::render_module(file, request);
    } catch (const trelk::Failure& failure) {
      state.SkipWithError(failure.what());
      return;
    }
    const auto header = trelk::mod::wav_header(static_cast<std::uint32_t>(rendered.bytes.size()), rendered.rate_hz);
    benchmark::DoNotOptimize(header.data());
    benchmark::DoNotOptimize(rendered.bytes.data());
  }
  const double seconds_of_music = static_cast<double>(kBlocks) * kBlockLength / kRate;
  state.counters["music_s_per_s"] =
      benchmark::Counter(seconds_of_music * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["per_channel_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks * kBlockLength * kChannels,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The tool itself, started as a process next to this benchmark's program.
void BM_TrelkmodRenderProcess(benchmark::State& state) {
  const fs::path tool = fs::canonical("/proc/self/exe").parent_path() / "trelkmod";
  const fs::path dir = fs::temp_directory_path() / "trelk_bench_render";
  fs::create_directories(dir);
  {
    const auto file = trelk::modfile::Serialize(busy_module(), trelk::modfile::Form::kPacked);
    std::ofstream out(dir / "busy.4md", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  const std::string command = tool.string() + " render " + (dir / "busy.4md").string() + " " +
                              (dir / "busy.wav").string() + " --blocks " + std::to_string(kBlocks);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("trelkmod render failed");
      break;
    }
  }
  fs::remove_all(dir);
  const double seconds_of_music = static_cast<double>(kBlocks) * kBlockLength / kRate;
  state.counters["music_s_per_s"] =
      benchmark::Counter(seconds_of_music * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MixFourChannels);
BENCHMARK(BM_RenderMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrelkmodRenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
