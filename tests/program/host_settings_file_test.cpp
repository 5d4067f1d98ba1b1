// gameover with a host settings file: read before the command line, which
// wins; a bad line stops the run before anything happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

void write_config(const TempDir& dir, const std::string& text) {
  std::filesystem::create_directories(dir / ".config/trelk");
  dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
}

void game_folder(const TempDir& dir) {
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(20));  // below the table: no name to type
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
}

TEST(HostSettingsFile, ItsOptionsComeFirstAndTheCommandLineWins) {
  TempDir dir;
  game_folder(dir);
  write_config(dir, "# kept by trelksetup host\nrecord = from-file\n");
  ASSERT_EQ(testing::run_gameover(dir.path(), {"-RUN"}).exit_code, 0);
  EXPECT_TRUE(dir.exists("from-file/frames.tsv"));

  std::filesystem::remove_all(dir / "from-file");
  ASSERT_EQ(testing::run_gameover(dir.path(), {"--record", "from-line", "-RUN"}).exit_code, 0);
  EXPECT_TRUE(dir.exists("from-line/frames.tsv"));
  EXPECT_FALSE(dir.exists("from-file"));
}

TEST(HostSettingsFile, ABadLineStopsTheRunUnlessTheFileIsIgnored) {
  TempDir dir;
  game_folder(dir);
  write_config(dir, "record = rec\nscaling = blurry\n");
  const auto stopped = testing::run_gameover(dir.path(), {"-RUN"});
  EXPECT_EQ(stopped.exit_code, 2);
  EXPECT_NE(stopped.standard_error.find("gameover.conf:2: --scaling must be sharp, integer or nearest"),
            std::string::npos)
      << stopped.standard_error;
  EXPECT_FALSE(dir.exists("rec")) << "nothing ran";

  const auto ignored = testing::run_gameover(dir.path(), {"--no-config", "-RUN"});
  EXPECT_EQ(ignored.exit_code, 0) << ignored.standard_error;
  EXPECT_FALSE(dir.exists("rec"));

  std::filesystem::remove(dir / ".config/trelk/gameover.conf");
  std::filesystem::create_directory(dir / ".config/trelk/gameover.conf");
  const auto unreadable = testing::run_gameover(dir.path(), {"-RUN"});
  EXPECT_EQ(unreadable.exit_code, 2);
  EXPECT_NE(unreadable.standard_error.find("gameover.conf: not a plain file"), std::string::npos)
      << unreadable.standard_error;
}

TEST(HostSettingsFile, TrelksetupWritesWhatGameoverReads) {
  TempDir dir;
  game_folder(dir);
  const auto set = testing::run_binary("trelksetup", dir.path(), {"host", "record=rec", "volume=50"});
  ASSERT_EQ(set.exit_code, 0) << set.standard_error;
  ASSERT_EQ(testing::run_gameover(dir.path(), {"-RUN"}).exit_code, 0);
  EXPECT_TRUE(dir.exists("rec/frames.tsv"));
}

}  // namespace
}  // namespace trelk
