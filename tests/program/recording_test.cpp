// The program recorded headless: the same run gives the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

TEST(Recording, TwoHeadlessRunsRecordTheSameBytes) {
  TempDir runs[2];
  for (TempDir& run : runs) {
    testing::write_picture_bank(run);
    auto cfg = testing::settings_bytes(10, 5, 1);
    cfg[0] = 2;  // the music too: its interrupts come in the middle of the pictures' writes
    run.write("TRELK.CFG", cfg);
    run.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
    const auto result = testing::run_gameover(run.path(), {"--headless", "--record", "rec", "CHEAT", "900", "-RUN"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  }
  const auto names = names_in(runs[0] / "rec");
  EXPECT_EQ(names, names_in(runs[1] / "rec"));
  for (const char* file : {"frames.tsv", "audio.wav", "dsp.u8"}) {
    EXPECT_NE(std::ranges::find(names, file), names.end()) << file;
  }
  for (const std::string& name : names) {
    EXPECT_EQ(runs[0].read("rec/" + name), runs[1].read("rec/" + name)) << name;
  }
}

TEST(Recording, FolderThatCannotBeMadeEndsTheRunWithAMessage) {
  TempDir dir;
  dir.write("rec", {1});
  const auto result = testing::run_gameover(dir.path(), {"--record", "rec/sub", "-RUN"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("rec/sub"), std::string::npos) << result.standard_error;
}

}  // namespace
}  // namespace trelk
