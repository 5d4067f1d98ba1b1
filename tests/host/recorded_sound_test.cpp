#include "host/recorded_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sound_mixer.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// More than the thread lets wait, in batches of uneven sizes, so that the
// caller waits for room on the way.
std::vector<std::vector<std::int16_t>> batches() {
  std::vector<std::vector<std::int16_t>> out;
  std::size_t total = 0;
  for (int i = 0; total < (std::size_t{1} << 20) + 40'000; ++i) {
    std::vector<std::int16_t> batch(static_cast<std::size_t>(200 + (i * 37) % 900));
    for (std::size_t j = 0; j < batch.size(); ++j)
      batch[j] = static_cast<std::int16_t>((total + j) * 97 % 20'011 - 10'000);
    total += batch.size();
    out.push_back(std::move(batch));
  }
  return out;
}

TEST(RecordedSound, HoldsWhatTheCallerWouldHaveConvertedItself) {
  TempDir dir;
  const auto in = batches();
  {
    WavFile wav(dir / "direct.wav", 44'100);
    AudioResampler resampler(SoundMixer::kRateHz, 44'100);
    std::vector<std::int16_t> out;
    for (const auto& batch : in) {
      out.clear();
      resampler.convert(batch, out);
      wav.append(out);
    }
    out.clear();
    resampler.finish(out);
    wav.append(out);
    ASSERT_TRUE(wav.close());
  }
  for (const bool last_samples : {true, false}) {
    RecordedSound sound(dir / "threaded.wav", SoundMixer::kRateHz, 44'100);
    for (const auto& batch : in) sound.append(batch);
    sound.end(last_samples);
    ASSERT_TRUE(sound.close());
    const auto direct = dir.read("direct.wav");
    const auto threaded = dir.read("threaded.wav");
    if (last_samples) {
      EXPECT_EQ(threaded, direct);
    } else {
      ASSERT_LT(threaded.size(), direct.size());
      EXPECT_TRUE(std::equal(threaded.begin() + 44, threaded.end(), direct.begin() + 44)) << "the same, but the tail";
    }
  }
}

// Destroyed without end and close, as when the run ends by an error: the
// sound is not whole, so no file is left, and an older one stays as it was.
TEST(RecordedSound, WithoutEndLeavesThePathAsItWas) {
  const auto in = batches();
  for (const bool older : {false, true}) {
    TempDir dir;
    if (older) dir.write("audio.wav", {1, 2, 3});
    {
      RecordedSound sound(dir / "audio.wav", SoundMixer::kRateHz, 44'100);
      for (const auto& batch : in) sound.append(batch);
    }
    if (older) {
      EXPECT_EQ(dir.read("audio.wav"), (std::vector<std::uint8_t>{1, 2, 3}));
    } else {
      EXPECT_FALSE(dir.exists("audio.wav"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), older ? 1 : 0) << "no scratch file";
  }
}

}  // namespace
}  // namespace trelk
