// The module tool's effect player: the speaker's tones tick by tick, and the
// card's sample for its length at the note asked for, as a listener hears
// them in the WAV file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/module_file.h"
#include "support/child_process.h"
#include "support/fifo_reader.h"
#include "support/run_program.h"
#include "support/sound_rig.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::run_binary;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// 12 bytes of RIFF header, 24 of format chunk and 8 that open the data chunk.
constexpr std::size_t kWavHeader = 44;
constexpr double kWavRate = 44'100;
constexpr double kTimerTickRate = 54.002;
// One crossing more or fewer in a tick's window.
constexpr double kPitchStep = kTimerTickRate / 2 + 1;

std::vector<std::int16_t> wav_samples(const Bytes& wav) {
  std::vector<std::int16_t> samples;
  // A file that is too short, or has another chunk where the data should begin, gives an empty
  // list, which the callers' size checks then catch.
  if (wav.size() < kWavHeader || std::string(wav.begin() + 36, wav.begin() + 40) != "data") return samples;
  for (std::size_t i = kWavHeader; i + 1 < wav.size(); i += 2) {
    // The bytes are stored low first; the cast brings the sign back.
    samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
  }
  return samples;
}

// Each timer tick's pitch: half the crossings of the level midway between its
// extremes; 0 for a tick without sound.
std::vector<double> tick_pitches(const std::vector<std::int16_t>& samples) {
  // 816 whole samples. The fraction dropped shifts the windows by less than one sample a tick,
  // which does not matter over a few ticks.
  const auto window = static_cast<std::size_t>(kWavRate / kTimerTickRate);
  std::vector<double> pitches;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    const auto [low, high] = std::minmax_element(samples.begin() + at, samples.begin() + at + window);
    // Measured from the extremes and not from zero, so a wave that lies off centre is still
    // counted.
    const int middle = (*low + *high) / 2;
    int crossings = 0;
    for (std::size_t i = at + 1; i < at + window; ++i) crossings += (samples[i] > middle) != (samples[i - 1] > middle);
    // A square wave crosses the middle twice a cycle. 1200 Hz gives about 44 crossings in a
    // window, read as 1188 Hz, which is within kPitchStep.
    pitches.push_back(*high - *low < 500 ? 0.0 : crossings * kTimerTickRate / 2);
  }
  return pitches;
}

TEST(TrelkmodEffect, SpeakerSoundsOneToneATimerTickAndNotTheLast) {
  struct Case {
    std::vector<std::string> args;
    std::vector<double> hz;
  };
  const Case cases[] = {
      {{"1"}, {1200, 2200, 1200}},
      {{"3", "--note", "2"}, {800, 700, 800}},
      {{"10"}, {200, 400, 300}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args{"effect"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("fx.wav");
    const auto result = run_binary("trelkmod", dir.path(), args);
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    std::vector<double> pitches = tick_pitches(wav_samples(dir.read("fx.wav")));
    // The window before the first tick holds only the first tone's onset.
    ASSERT_GT(pitches.size(), c.hz.size() + 2) << c.args[0];
    for (std::size_t t = 0; t < c.hz.size(); ++t) {
      // Window 0 lies before the first tick, so tick t is in window t + 1.
      EXPECT_NEAR(pitches[t + 1], c.hz[t], kPitchStep) << c.args[0] << " tick " << t;
    }
    // The window right after the last tone is left out, as some of that tone may reach into it.
    // The size check above makes sure at least one window remains to be tested.
    EXPECT_TRUE(std::all_of(pitches.begin() + c.hz.size() + 2, pitches.end(), [](double hz) { return hz == 0; }))
        << c.args[0] << ": silent after its tones";
  }
}

// A sample of 4096 bytes plays 0.5 s at note 0 (8192 Hz) and half that an octave up.
TEST(TrelkmodEffect, CardPlaysTheModulesSampleForItsLengthAtTheNote) {
  TempDir dir;
  modfile::Sample square;
  // 112 is 7 x 16, a value that 4 bits hold exactly, so packing does not change the wave.
  for (int i = 0; i < 4096; ++i) square.data.push_back(static_cast<std::int8_t>(i % 16 < 8 ? 112 : -112));
  dir.write("fx.4md", modfile::Serialize(testing::module_of({square}), modfile::Form::kPacked));
  for (const auto& [note, seconds] : {std::pair{"0", 0.5}, {"12", 0.25}}) {
    const auto result =
        run_binary("trelkmod", dir.path(), {"effect", "7", "fx.wav", "--note", note, "--card", "fx.4md", "1"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    const auto samples = wav_samples(dir.read("fx.wav"));
    const auto loud = [](std::int16_t s) { return s > 1000 || s < -1000; };
    const auto first = std::ranges::find_if(samples, loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    ASSERT_NE(first, samples.end()) << "note " << note;
    // Counts the samples from the first loud one to the last, both included: the reverse
    // iterator's distance from rend() is the last one's index plus one.
    const double heard = static_cast<double>(samples.rend() - last - (first - samples.begin())) / kWavRate;
    EXPECT_NEAR(heard, seconds, 0.01) << "note " << note;
  }
  const auto empty = run_binary("trelkmod", dir.path(), {"effect", "7", "fx.wav", "--card", "fx.4md", "2"});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.standard_error, "trelkmod: fx.4md: sample 2 has no data\n");
}

TEST(TrelkmodEffect, AFifoTakesTheSoundWithAStreamsHeader) {
  TempDir dir;
  // The ordinary file comes first, as the reference for the streamed bytes.
  ASSERT_EQ(run_binary("trelkmod", dir.path(), {"effect", "1", "fx.wav"}).exit_code, 0);
  const Bytes file = dir.read("fx.wav");
  // The reading end is made and opened before the tool starts, so the tool finds a reader.
  const testing::FifoReader fifo(dir / "fifo.wav");
  ASSERT_TRUE(fifo.open());
  testing::ChildProcess effect(testing::build_binary("trelkmod"), dir.path(), {"effect", "1", "fifo.wav"});
  int code = -1;
  const Bytes streamed = fifo.take_until_end(effect, code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(streamed.size(), file.size());
  EXPECT_EQ(Bytes(streamed.begin(), streamed.begin() + 4), Bytes(file.begin(), file.begin() + 4)) << "RIFF";
  // A pipe cannot be rewound to fill in the lengths, so both size fields hold the largest value.
  // The format between them and the sound itself must equal the file's.
  EXPECT_EQ(Bytes(streamed.begin() + 4, streamed.begin() + 8), Bytes(4, 0xFF)) << "a stream's RIFF size";
  EXPECT_EQ(Bytes(streamed.begin() + 8, streamed.begin() + 40), Bytes(file.begin() + 8, file.begin() + 40));
  EXPECT_EQ(Bytes(streamed.begin() + 40, streamed.begin() + 44), Bytes(4, 0xFF)) << "a stream's data size";
  EXPECT_EQ(Bytes(streamed.begin() + 44, streamed.end()), Bytes(file.begin() + 44, file.end()));
}

}  // namespace
}  // namespace trelk
