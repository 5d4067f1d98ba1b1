// What presenting costs the host: capturing the displayed 320x200 picture,
// mixing a machine second of sound card and speaker, converting it to a
// device's rate (the window's converter beside the recording's), and
// recording a fade (a new picture at every retrace, each one a PNG). The recorder must keep a
// headless run well above real time: goal, under 0.1 host seconds per machine
// second of fading. The figures are in bench/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/audio_resampler.h"
#include "host/headless_host.h"
#include "host/polyphase_resampler.h"
#include "host/recorder.h"
#include "platform/machine.h"
#include "platform/sound_mixer.h"

namespace {

using trelk::Machine;
using trelk::Ticks;

void BM_CapturePicture(benchmark::State& state) {
  Machine machine{trelk::MachineConfig{}};
  trelk::Registers regs;
  regs.ax = trelk::Vga::kPictureMode;
  machine.int86(0x10, regs);
  trelk::Frame frame;
  for (auto _ : state) {
    machine.monitor().capture(frame);
    benchmark::DoNotOptimize(frame.bytes.data());
  }
}

void BM_MixMachineSecond(benchmark::State& state) {
  for (auto _ : state) {
    trelk::SoundMixer mixer;
    mixer.card_output(0, true);
    for (std::int64_t n = 0; n < 16'393; ++n) {
      mixer.card_sample(n * trelk::kTicksPerSecond / 16'393, static_cast<std::uint8_t>(n * 37));
    }
    mixer.speaker(0, trelk::SpeakerState{true, true, 3, 1193, 0});
    std::vector<std::int16_t> out;
    mixer.render_to(trelk::kTicksPerSecond, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// A machine second of the mixer's output (a ramp), at its rate.
std::vector<std::int16_t> machine_second() {
  std::vector<std::int16_t> in(static_cast<std::size_t>(std::lround(trelk::SoundMixer::kRateHz)));
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::int16_t>((i * 263) % 20'000 - 10'000);
  return in;
}

template <typename Converter>
void convert_second(Converter& converter, const std::vector<std::int16_t>& in, std::vector<std::int16_t>& out) {
  out.clear();
  // A frame's worth at a time, as the window's host gets them.
  constexpr std::size_t kBatch = 799;
  for (std::size_t at = 0; at < in.size(); at += kBatch) {
    converter.convert(std::span(in).subspan(at, std::min(kBatch, in.size() - at)), out);
  }
}

// A machine second to 48,000 Hz, as the window's sound device takes it.
void BM_ResampleSecondPolyphase(benchmark::State& state) {
  const auto in = machine_second();
  trelk::PolyphaseResampler converter(trelk::SoundMixer::kRateHz, 48'000);
  std::vector<std::int16_t> out;
  for (auto _ : state) {
    convert_second(converter, in, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// A machine second to the recording's 44,100 Hz through libsamplerate's fastest
// sinc converter, as the recording's WAV is made.
void BM_ResampleSecondLibsamplerate(benchmark::State& state) {
  const auto in = machine_second();
  trelk::AudioResampler converter(trelk::SoundMixer::kRateHz, trelk::Recorder::kAudioRateHz);
  std::vector<std::int16_t> out;
  for (auto _ : state) {
    convert_second(converter, in, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// A machine second of palette steps, one per retrace, recorded.
void BM_RecordFade(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trelk_bench_record";
  for (auto _ : state) {
    Machine machine{trelk::MachineConfig{}};
    trelk::HeadlessHost host;
    trelk::Recorder recorder(host, dir);
    machine.set_host(&recorder);
    trelk::Registers regs;
    regs.ax = trelk::Vga::kPictureMode;
    machine.int86(0x10, regs);
    for (int y = 0; y < 200; ++y) {
      const auto row = machine.memory().write_span({0xA000, static_cast<std::uint16_t>(y * 320)}, 320);
      for (int x = 0; x < 320; ++x) row[x] = static_cast<std::uint8_t>(x ^ y);
    }
    for (int step = 0; step < 70; ++step) {
      while (!(machine.in8(trelk::Vga::kInputStatus) & trelk::Vga::kRetraceBit)) {
      }
      machine.out8(trelk::Vga::kDacWriteIndex, 0);
      for (int i = 0; i < 768; ++i) machine.out8(trelk::Vga::kDacData, static_cast<std::uint8_t>((i + step) & 63));
      while (machine.in8(trelk::Vga::kInputStatus) & trelk::Vga::kRetraceBit) {
      }
    }
    machine.present();
    recorder.finish();
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_CapturePicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixMachineSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleSecondPolyphase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleSecondLibsamplerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFade)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
