// The program and trelksetup agree: what the tool sets is what the program
// reads, and the tool reads what the program saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// Every failed ASSERT here returns from this helper only, so the test that called it goes on and
// its own checks then run on a half-made folder. The order matters: the bank and the files from
// init come first, because set changes settings that are already there.
void set_up(const TempDir& dir, const std::vector<std::string>& settings) {
  testing::write_picture_bank(dir);
  ASSERT_EQ(testing::run_binary("trelksetup", dir.path(), {"init"}).exit_code, 0);
  // With no settings the folder keeps what init wrote, which is how the fire key test covers the
  // tool's defaults.
  if (settings.empty()) return;
  std::vector<std::string> args{"set"};
  args.insert(args.end(), settings.begin(), settings.end());
  const auto result = testing::run_binary("trelksetup", dir.path(), args);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
}

// The checksums of the pictures the run showed, in order.
std::vector<std::string> shown_pictures(const TempDir& dir) {
  std::vector<std::string> crcs;
  for (const testing::RecordedFrame& frame : testing::recorded_frames(dir / "rec")) crcs.push_back(frame.crc32);
  return crcs;
}

// The bytes the sound card was given that are not silence.
std::size_t sounding_bytes(const TempDir& dir) {
  const auto played = dir.read("rec/dsp.u8");
  // In unsigned 8-bit sound 0x80 is the middle of the range, so a card fed pure silence counts 0
  // bytes here however long it played.
  return static_cast<std::size_t>(std::ranges::count_if(played, [](std::uint8_t b) { return b != 0x80; }));
}

TEST(SetupAgreement, SoundSetToBlasterByTheToolPlaysTheMusic) {
  TempDir blaster, speaker;
  for (const auto& [dir, sound] : {std::pair{&blaster, "sound=blaster"}, {&speaker, "sound=speaker"}}) {
    // No init in this test: trelkdemo runs in the folder, and set must then work on what it left
    // there.
    ASSERT_EQ(testing::run_binary("trelkdemo", dir->path(), {"."}).exit_code, 0);
    const auto set = testing::run_binary("trelksetup", dir->path(), {"set", sound});
    ASSERT_EQ(set.exit_code, 0) << set.standard_error;
    // CHEAT 0 stays below the table: the run goes straight to the table display.
    const auto result = testing::run_gameover(dir->path(), {"--record", "rec", "CHEAT", "0", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  }
  EXPECT_GT(sounding_bytes(blaster), 16'393u) << "over a second of music";
  EXPECT_EQ(sounding_bytes(speaker), 0u);
}

TEST(SetupAgreement, TheFireKeysSetByTheToolEndTheTableDisplay) {
  struct Case {
    std::vector<std::string> settings;
    const char* key;
    int code;
  };
  // Exit code 10 means a key ended the display, 0 that it ran its time. The rows work as pairs:
  // setting K and L must also take LeftCtrl out of use, and without settings K does nothing while
  // LeftCtrl ends the display.
  const Case cases[] = {
      {{"keys=Left,Right,Up,Down,K,L"}, "K", 10},
      {{"keys=Left,Right,Up,Down,K,L"}, "L", 10},
      {{"keys=Left,Right,Up,Down,K,L"}, "LeftCtrl", 0},
      {{}, "K", 0},
      {{}, "LeftCtrl", 10},
  };
  for (const Case& c : cases) {
    TempDir dir;
    set_up(dir, c.settings);
    // The table shows from about 2.3 s to 7.3 s.
    const std::string script = std::string("4000 tap ") + c.key + "\n";
    // For K the file is the single line "4000 tap K", a tap 4 s into the run and so well inside
    // the display's time.
    dir.write("keys.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
    const auto result = testing::run_gameover(dir.path(), {"--keys", "keys.txt", "CHEAT", "0", "-RUN"});
    EXPECT_EQ(result.exit_code, c.code) << c.key << "\n" << result.standard_error;
  }
}

TEST(SetupAgreement, GreySetByTheToolGreysWhatTheProgramShows) {
  TempDir colour, grey;
  set_up(colour, {"grey=off"});
  set_up(grey, {"grey=on"});
  for (const TempDir* dir : {&colour, &grey}) {
    const auto result = testing::run_gameover(dir->path(), {"--record", "rec", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  }
  // An empty list would differ from a filled one and let the next check pass without any picture
  // compared.
  ASSERT_FALSE(shown_pictures(colour).empty());
  EXPECT_NE(shown_pictures(colour), shown_pictures(grey));
}

TEST(SetupAgreement, TheProgramKeepsWhatTheToolSetAndTheToolReadsWhatTheProgramSaved) {
  TempDir dir;
  set_up(dir, {"sound=blaster-low", "sb=240,5", "keys=A,D,W,S,Space,RightCtrl", "music=off"});
  const auto before = dir.read("TRELK.CFG");
  // No key script is given, so the name entry runs into its time-out and the row is saved under
  // the name trelk, which the last line looked for below relies on.
  const auto result = testing::run_gameover(dir.path(), {"--sb=240,5", "CHEAT", "900", "-RUN"});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  const auto after = dir.read("TRELK.CFG");
  ASSERT_NE(after, before) << "the score entered the table, so the program saved";
  // Only bytes the tool set are compared, since the save changes others. Byte 1, the control
  // device, is left out because the program writes there what it detected.
  for (const std::size_t at : {0, 3, 6, 7, 8, 42, 43, 44, 45, 46, 47})
    EXPECT_EQ(after[at], before[at]) << "byte " << at;

  const auto shown = testing::run_binary("trelksetup", dir.path(), {"show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  // RightCtrl was set but LeftCtrl is shown: both keys have the scan code 0x1D and the file keeps
  // one byte for a key, so the side is lost.
  for (const char* line : {"sound         blaster-low", "sb            240,5", "keys          A,D,W,S,Space,LeftCtrl",
                           "music         off", "score         900", "1. trelk              900"}) {
    EXPECT_NE(shown.standard_output.find(line), std::string::npos) << line << "\n" << shown.standard_output;
  }
}

}  // namespace
}  // namespace trelk
