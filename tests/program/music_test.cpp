// The music in the whole program: what the sound card was given in a recorded
// run, against the module tool's rendering of the same module, and the runs
// that play nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/module_file.h"
#include "host/recorder.h"
#include "support/picture_files.h"
#include "support/recording.h"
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

void write_folder(const TempDir& dir, std::uint8_t device, const Bytes& music, std::int32_t score = 20) {
  auto members = testing::picture_members();
  std::ranges::replace_if(
      members, [](const testing::Member& m) { return m.name == "HISCORE.4MD"; }, testing::Member{"HISCORE.4MD", music});
  dir.write("trelk.-0", testing::bank_bytes(members));
  auto cfg = testing::settings_bytes(score);
  cfg[0] = device;
  dir.write("TRELK.CFG", cfg);
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
}

// The largest distance from the middle among the bytes.
int loudness(const Bytes& bytes, std::size_t from, std::size_t to) {
  int loudest = 0;
  for (std::size_t i = from; i < to && i < bytes.size(); ++i) loudest = std::max(loudest, std::abs(bytes[i] - 0x80));
  return loudest;
}

// Each fade moves the music only while FadeMusic is set: the sequence clears
// it after the game-over picture, so the entry's fade and the table's fade in
// keep the volume, and sets it for the final fade, the full time's or the
// early end's.
TEST(Music, CardPlaysTwoBlocksOfSilenceThenTheSongAtFullVolumeUntilTheFinalFade) {
  struct Case {
    const char* what;
    std::uint8_t device;
    std::uint16_t rate, block;
    std::int32_t score;
    std::string script;
    int code;
  };
  const Case cases[] = {
      {"device 2, not qualifying", 2, 16393, 328, 20, "", 0},
      {"device 3, not qualifying", 3, 8196, 164, 20, "", 0},
      {"a name entered", 2, 16393, 328, 950, "8000 type ann\n9000 tap Enter\n", 0},
      {"the table cut short", 2, 16393, 328, 950, "8000 type ann\n9000 tap Enter\n13000 tap Esc\n", 10},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_folder(dir, c.device, song(), c.score);
    dir.write("keys.txt", Bytes(c.script.begin(), c.script.end()));
    const auto result = testing::run_gameover(dir.path(), {"--keys", "keys.txt", "--record", "rec", "-RUN"});
    ASSERT_EQ(result.exit_code, c.code) << c.what << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error, "") << c.what;
    const Bytes played = dir.read("rec/dsp.u8");
    ASSERT_GT(played.size(), 5u * c.rate) << c.what << ": the game-over picture, the fades and the table";
    EXPECT_TRUE(std::all_of(played.begin(), played.begin() + 2 * c.block, [](std::uint8_t b) { return b == 0x80; }));
    const Bytes music(played.begin() + 2 * c.block, played.end());

    dir.write("song.4md", song());
    const auto rendered = testing::run_binary("trelkmod", dir.path(),
                                              {"render", "song.4md", "song.u8", "--rate", std::to_string(c.rate),
                                               "--blocks", std::to_string(music.size() / c.block + 1)});
    ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
    const Bytes expected = dir.read("song.u8");
    ASSERT_GE(expected.size(), music.size()) << c.what << ": the card is halted inside its last block";
    const auto same = std::ranges::mismatch(music, expected).in1 - music.begin();
    EXPECT_LT(same, static_cast<std::ptrdiff_t>(music.size())) << c.what;
    EXPECT_GT(same, static_cast<std::ptrdiff_t>(music.size()) - c.rate) << c.what << ": only the final fade differs";
    // The volume falls in steps of 10 from 255 to 5 within the fade's first 25 frames.
    const std::size_t tail = music.size() - c.rate / 10;
    EXPECT_GT(loudness(expected, tail, music.size()), 40) << c.what;
    EXPECT_LT(loudness(music, tail, music.size()) * 8, loudness(expected, tail, music.size()))
        << c.what << ": the music fell with the colours";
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

// The card sits where TRELK.CFG names it unless --sb, --no-sb or the host
// settings file says otherwise; a place where no card can sit gives the
// default, and says so.
TEST(Music, CardSitsWhereTheSettingsNameIt) {
  struct Case {
    const char* what;
    std::uint16_t port;
    std::uint8_t irq;
    std::vector<std::string> options;
    std::string host_file;
    bool plays;
    std::string message;
  };
  const std::string unanswered = "No music: no sound card answered at port 240h, the port TRELK.CFG names.\n";
  const Case cases[] = {
      {"TRELK.CFG's place", 0x240, 5, {}, "", true, ""},
      {"--sb elsewhere", 0x240, 5, {"--sb=220,7"}, "", false, unanswered},
      {"--sb at the same place", 0x240, 5, {"--sb=240,5"}, "", true, ""},
      {"--no-sb", 0x240, 5, {"--no-sb"}, "", false, unanswered},
      {"the host settings file elsewhere", 0x240, 5, {}, "sb = 260,3\n", false, unanswered},
      {"the host settings file, overruled", 0x240, 5, {"--sb=240,5"}, "sb = 260,3\n", true, ""},
      {"a port no card takes",
       0x300,
       5,
       {},
       "",
       false,
       "gameover: TRELK.CFG names the sound card at 300h, IRQ 5, where none can be fitted (ports 200h to 2F0h, IRQs 2 "
       "to 7): the sound card sits at 220h, IRQ 7\nNo music: no sound card answered at port 300h, the port TRELK.CFG "
       "names.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_folder(dir, 2, song());
    auto cfg = dir.read("TRELK.CFG");
    cfg[6] = static_cast<std::uint8_t>(c.port);
    cfg[7] = static_cast<std::uint8_t>(c.port >> 8);
    cfg[8] = c.irq;
    dir.write("TRELK.CFG", cfg);
    if (!c.host_file.empty()) {
      std::filesystem::create_directories(dir / ".config/trelk");
      dir.write(".config/trelk/gameover.conf", Bytes(c.host_file.begin(), c.host_file.end()));
    }
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--record", "rec", "-RUN"});
    const auto result = testing::run_gameover(dir.path(), args);
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error, c.message) << c.what;
    EXPECT_EQ(loudness(dir.read("rec/dsp.u8"), 0, SIZE_MAX) > 40, c.plays) << c.what;
  }
}

std::vector<std::int16_t> wav_samples(const Bytes& wav) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
  }
  return samples;
}

struct Hold {
  std::size_t start = 0;
  std::size_t length = 0;
};

// The longest run of samples in [from, to) that stays where it began, give
// or take what the resampler's rounding leaves of a held level.
Hold longest_hold(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  constexpr int kTolerance = 16;
  Hold longest;
  for (std::size_t start = from; start < to;) {
    std::size_t end = start + 1;
    while (end < to && std::abs(samples[end] - samples[start]) <= kTolerance) ++end;
    if (end - start > longest.length) longest = {start, end - start};
    start = end;
  }
  return longest;
}

// When the final fade began: the table is the picture that stays longest.
std::int64_t final_fade_ms(const std::vector<testing::RecordedFrame>& frames) {
  std::int64_t longest = -1;
  std::int64_t end = 0;
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    if (frames[i + 1].ms - frames[i].ms > longest) {
      longest = frames[i + 1].ms - frames[i].ms;
      end = frames[i + 1].ms;
    }
  }
  return end;
}

// The song never rests, so from its first sound to the final fade the output
// never holds a level: the card's block interrupt is taken at its time even
// while the program loads a picture into video memory, on every card and
// at any bus speed.
TEST(Music, NeverHoldsASampleWhilePicturesLoad) {
  struct Case {
    const char* what;
    std::uint8_t device;
    std::int32_t score;
    std::uint8_t paging;  // the setting, and the card fitted to match it
    const char* speed;
    std::string script;
  };
  const char* const cards[] = {"--svga=tseng", "--svga=trident", "--svga=none"};
  const std::string name = "8000 type ann\n9000 tap Enter\n";
  // The slower bus draws the zooms for longer: the name comes after them.
  const std::string late_name = "60000 type ann\n61000 tap Enter\n";
  const Case cases[] = {
      {"Tseng, not qualifying", 2, 20, 0, "--speed=100", ""},
      {"Trident, the low rate, a name entered", 3, 950, 1, "--speed=100", name},
      {"no paging, a tenth of the bus, a name entered", 2, 950, 2, "--speed=10", late_name},
      {"Tseng, the low rate, a tenth of the bus", 3, 20, 0, "--speed=10", ""},
      {"Trident, a hundredth of the bus", 2, 20, 1, "--speed=1", ""},
  };
  constexpr std::size_t kLongestHold = Recorder::kAudioRateHz * 5 / 1000;
  for (const Case& c : cases) {
    TempDir dir;
    write_folder(dir, c.device, song(), c.score);
    auto cfg = dir.read("TRELK.CFG");
    cfg[9] = c.paging;
    dir.write("TRELK.CFG", cfg);
    dir.write("keys.txt", Bytes(c.script.begin(), c.script.end()));
    const auto result =
        testing::run_gameover(dir.path(), {cards[c.paging], c.speed, "--keys", "keys.txt", "--record", "rec", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << c.what << ": " << result.standard_error;
    const auto samples = wav_samples(dir.read("rec/audio.wav"));
    const auto first_sound = std::ranges::find_if(samples, [&](std::int16_t s) { return s != samples.front(); });
    ASSERT_NE(first_sound, samples.end()) << c.what;
    const auto from = static_cast<std::size_t>(first_sound - samples.begin());
    const auto fade =
        static_cast<std::size_t>(final_fade_ms(testing::recorded_frames(dir / "rec"))) * Recorder::kAudioRateHz / 1000;
    ASSERT_LT(from + Recorder::kAudioRateHz * 4, fade) << c.what << ": the song plays through two pictures";
    ASSERT_LE(fade, samples.size()) << c.what;
    const Hold hold = longest_hold(samples, from, fade);
    EXPECT_LE(hold.length, kLongestHold) << c.what << ": held at " << hold.start * 1000 / Recorder::kAudioRateHz
                                         << " ms for " << hold.length * 1000 / Recorder::kAudioRateHz << " ms";
  }
}

}  // namespace
}  // namespace trelk
