// The music in the whole program: what the sound card was given in a recorded
// run, against the module tool's rendering of the same module, and the runs
// that play nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sound/module_file.h"
#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// A loud little song: a looping saw on all four channels, a new note every
// row at speed 3, so that a block out of place or missing shows.
Bytes song() {
  modfile::Module module;
  module.samples.assign(31, modfile::Sample{});
  for (int i = 0; i < 64; ++i) module.samples[0].data.push_back(static_cast<std::int8_t>(i * 4 - 128));
  module.samples[0].loop_start = 0;
  module.samples[0].loop_length = 32;
  const std::uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  std::array<std::uint8_t, 1024> pattern{};
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      const bool speed = row == 0 && channel == 0;
      const auto cell = modfile::EncodeCell(1, periods[(row + 2 * channel) % 8], speed ? 0xF : 0, speed ? 3 : 0);
      std::ranges::copy(cell, pattern.begin() + row * 16 + channel * 4);
    }
  }
  module.patterns.push_back(pattern);
  return modfile::Serialize(module, modfile::Form::kPacked);
}

void write_folder(const TempDir& dir, std::uint8_t device, const Bytes& music) {
  auto members = testing::picture_members();
  std::ranges::replace_if(members, [](const testing::Member& m) { return m.name == "HISCORE.4MD"; },
                          testing::Member{"HISCORE.4MD", music});
  dir.write("trelk.-0", testing::bank_bytes(members));
  auto cfg = testing::settings_bytes(20);
  cfg[0] = device;
  dir.write("TRELK.CFG", cfg);
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
}

TEST(Music, CardPlaysTwoBlocksOfSilenceThenTheSongUntilTheFinalFade) {
  struct Case {
    std::uint8_t device;
    std::uint16_t rate, block;
  };
  for (const Case c : {Case{2, 16393, 328}, Case{3, 8196, 164}}) {
    TempDir dir;
    write_folder(dir, c.device, song());
    const auto result = testing::run_gameover(dir.path(), {"--record", "rec", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    const Bytes played = dir.read("rec/dsp.u8");
    ASSERT_GT(played.size(), 8u * c.rate) << "the game-over picture, the fades and the table";
    EXPECT_TRUE(std::all_of(played.begin(), played.begin() + 2 * c.block, [](std::uint8_t b) { return b == 0x80; }));
    const Bytes music(played.begin() + 2 * c.block, played.end());

    dir.write("song.4md", song());
    const auto rendered = testing::run_binary(
        "trelkmod", dir.path(),
        {"render", "song.4md", "song.u8", "--rate", std::to_string(c.rate), "--blocks",
         std::to_string(music.size() / c.block + 1)});
    ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
    const Bytes expected = dir.read("song.u8");
    ASSERT_GE(expected.size(), music.size()) << "the card is halted inside its last block";
    const auto same = std::ranges::mismatch(music, expected).in1 - music.begin();
    // 2 s of the game-over picture, the fade in and 5 s of the table, then the
    // final fade lowers the music.
    EXPECT_GT(same, 7 * c.rate) << "device " << int{c.device};
    EXPECT_LT(same, static_cast<std::ptrdiff_t>(music.size())) << "device " << int{c.device};
    EXPECT_GT(same, static_cast<std::ptrdiff_t>(music.size()) - c.rate) << "only the final fade differs";
  }
}

TEST(Music, RunsWithoutTheCardEndNormallyAndPlayNothing) {
  struct Case {
    const char* what;
    std::uint8_t device;
    std::vector<std::string> host_options;
    std::string message;
  };
  const std::string no_card = "No music: no sound card answered at port 220h, the port TRELK.CFG names.\n";
  const Case cases[] = {
      {"no card fitted", 2, {"--no-sb"}, no_card},
      {"the card at another port", 2, {"--sb=240,7"}, no_card},
      {"the speaker", 0, {}, ""},
      {"device 1", 1, {}, ""},
      {"no sound", 4, {}, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_folder(dir, c.device, song());
    std::vector<std::string> args = c.host_options;
    args.insert(args.end(), {"--record", "rec", "-RUN"});
    const auto result = testing::run_gameover(dir.path(), args);
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error, c.message) << c.what;
    EXPECT_TRUE(dir.read("rec/dsp.u8").empty()) << c.what;
  }
}

}  // namespace
}  // namespace trelk
