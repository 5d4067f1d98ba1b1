// The program and trelksetup agree: what the tool sets is what the program
// reads, and the tool reads what the program saves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

void set_up(const TempDir& dir, const std::vector<std::string>& settings) {
  testing::write_picture_bank(dir);
  ASSERT_EQ(testing::run_binary("trelksetup", dir.path(), {"init"}).exit_code, 0);
  std::vector<std::string> args{"set"};
  args.insert(args.end(), settings.begin(), settings.end());
  const auto result = testing::run_binary("trelksetup", dir.path(), args);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
}

// The checksums of the pictures the run showed, in order.
std::vector<std::string> shown_pictures(const TempDir& dir) {
  std::ifstream in(dir / "rec/frames.tsv");
  std::vector<std::string> crcs;
  std::string ms, crc, file;
  std::getline(in, ms);  // the heading
  while (in >> ms >> crc >> file) crcs.push_back(crc);
  return crcs;
}

TEST(SetupAgreement, GreySetByTheToolGreysWhatTheProgramShows) {
  TempDir colour, grey;
  set_up(colour, {"grey=off"});
  set_up(grey, {"grey=on"});
  for (const TempDir* dir : {&colour, &grey}) {
    const auto result = testing::run_gameover(dir->path(), {"--record", "rec", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  }
  ASSERT_FALSE(shown_pictures(colour).empty());
  EXPECT_NE(shown_pictures(colour), shown_pictures(grey));
}

TEST(SetupAgreement, TheProgramKeepsWhatTheToolSetAndTheToolReadsWhatTheProgramSaved) {
  TempDir dir;
  set_up(dir, {"sound=blaster-low", "sb=240,5", "keys=A,D,W,S,Space,RightCtrl", "music=off"});
  const auto before = dir.read("TRELK.CFG");
  const auto result = testing::run_gameover(dir.path(), {"--sb=240,5", "CHEAT", "900", "-RUN"});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  const auto after = dir.read("TRELK.CFG");
  ASSERT_NE(after, before) << "the score entered the table, so the program saved";
  for (const std::size_t at : {0, 3, 6, 7, 8, 42, 43, 44, 45, 46, 47}) EXPECT_EQ(after[at], before[at]) << "byte " << at;

  const auto shown = testing::run_binary("trelksetup", dir.path(), {"show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  for (const char* line : {"sound         blaster-low", "sb            240,5", "keys          A,D,W,S,Space,LeftCtrl",
                           "music         off", "score         900", "1. trelk              900"}) {
    EXPECT_NE(shown.standard_output.find(line), std::string::npos) << line << "\n" << shown.standard_output;
  }
}

}  // namespace
}  // namespace trelk
