// The demo's music, made by trelkdemo: it loads from the demo bank, plays as
// a tracker would, and one pass of it is a long, audible, unclipped song.
#include <gtest/gtest.h>

#include <cmath>

#include "support/run_program.h"
#include "support/sound_rig.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::run_binary;
using testing::TempDir;

// Samples per second, one byte each, used to turn the size of the song into seconds: 30 s are
// 491,790 bytes.
constexpr double kRate = 16393;

TEST(DemoMusic, LoadsFromTheDemoBankAndPlaysAsATrackerWould) {
  TempDir demo;
  ASSERT_EQ(run_binary("trelkdemo", demo.path(), {"."}).exit_code, 0);
  // The rig starts without a bank of its own; the demo's bank is put in its folder before load()
  // looks for it.
  testing::SoundRig rig(std::vector<std::uint8_t>{});
  rig.dir.write("trelk.-0", demo.read("trelk.-0"));
  rig.load();
  EXPECT_EQ(rig.loader.ModuleLoaded, 1);

  const auto info = run_binary("trelkmod", demo.path(), {"info", "art/HISCORE.4MD"});
  ASSERT_EQ(info.exit_code, 0);
  EXPECT_EQ(info.standard_output.find("warning"), std::string::npos) << info.standard_output;
}

TEST(DemoMusic, OnePassIsOverThirtySecondsOfSoundWithoutClipping) {
  TempDir demo;
  ASSERT_EQ(run_binary("trelkdemo", demo.path(), {"."}).exit_code, 0);
  ASSERT_EQ(run_binary("trelkmod", demo.path(), {"render", "art/HISCORE.4MD", "song.u8"}).exit_code, 0);
  const auto song = demo.read("song.u8");
  EXPECT_GE(song.size() / kRate, 30.0);
  // The upper bound catches a song that is rendered over and over instead of stopping after one
  // pass.
  EXPECT_LT(song.size() / kRate, 600.0) << "the song came round to its start";
  double sum = 0;
  std::size_t silent_run = 0, longest_silence = 0;
  // Samples are unsigned around 0x80. A run of exactly 0x80 counts as silence and any other byte
  // ends it; the longest may be 8196 samples.
  for (const std::uint8_t b : song) {
    sum += (b - 128.0) * (b - 128.0);
    silent_run = b == 0x80 ? silent_run + 1 : 0;
    longest_silence = std::max(longest_silence, silent_run);
  }
  EXPECT_GT(std::sqrt(sum / song.size()), 8.0) << "RMS around 0x80";
  EXPECT_LT(longest_silence, kRate / 2) << "no gap of half a second";
  // A mix that is clamped would leave bytes at 0 or 0xFF, so a single one fails the test.
  EXPECT_EQ(std::ranges::count_if(song, [](std::uint8_t b) { return b == 0 || b == 0xFF; }), 0)
      << "nothing at the rails";
}

}  // namespace
}  // namespace trelk
