// gameover with a host settings file: read before the command line, which
// wins; a bad line stops the run before anything happens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// Puts the text where the runs of these tests look for their settings, below the test's own
// folder. The bytes go in unchanged, so the line numbers in messages count from the first line of
// the text.
void write_config(const TempDir& dir, const std::string& text) {
  std::filesystem::create_directories(dir / ".config/trelk");
  dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A folder on which a run ends by itself with exit code 0, so that any other code in these tests
// comes from the settings file.
void game_folder(const TempDir& dir) {
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(20));  // below the table: no name to type
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
}

TEST(HostSettingsFile, ItsOptionsComeFirstAndTheCommandLineWins) {
  TempDir dir;
  game_folder(dir);
  // A line starting with # is skipped. An option is written without its dashes: the second line
  // does what --record from-file does on the command line.
  write_config(dir, "# kept by trelksetup host\nrecord = from-file\n");
  ASSERT_EQ(testing::run_gameover(dir.path(), {"-RUN"}).exit_code, 0);
  EXPECT_TRUE(dir.exists("from-file/frames.tsv"));

  // The first run's recording has to go, or the last check could not tell whether the second run
  // recorded there again.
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

  // The file is passed over as a whole, so its valid record line has no effect either.
  const auto ignored = testing::run_gameover(dir.path(), {"--no-config", "-RUN"});
  EXPECT_EQ(ignored.exit_code, 0) << ignored.standard_error;
  EXPECT_FALSE(dir.exists("rec"));

  std::filesystem::remove(dir / ".config/trelk/gameover.conf");
  // A folder under the file's name is there but cannot be read as settings. That stops the run,
  // where having no file at all does not.
  std::filesystem::create_directory(dir / ".config/trelk/gameover.conf");
  const auto unreadable = testing::run_gameover(dir.path(), {"-RUN"});
  EXPECT_EQ(unreadable.exit_code, 2);
  EXPECT_NE(unreadable.standard_error.find("gameover.conf: not a plain file"), std::string::npos)
      << unreadable.standard_error;
}

TEST(HostSettingsFile, AFileBehindAFolderThatMayNotBeSearchedIsAWarningAndTheRunGoesOn) {
  TempDir dir;
  game_folder(dir);
  // The game folder is open to all; the settings file is in another user's HOME.
  namespace fs = std::filesystem;
  // The run may be that of another user, who needs access to the game folder and its files.
  for (const char* name : {"", "TRELK.CFG", "TRELK.TOP"}) fs::permissions(dir / name, fs::perms::all);
  fs::create_directories(dir / "home/.config/trelk");
  const std::string text = "record = rec\n";
  dir.write("home/.config/trelk/gameover.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
  // Comes after the file is written, since from here on nothing below home can be reached without
  // root's rights.
  fs::permissions(dir / "home", fs::perms::none);
  // As root every folder may be searched: the run then drops to nobody.
  const bool root = ::geteuid() == 0;
  std::vector<std::string> args{testing::build_binary("gameover"), "--headless", "-RUN"};
  // Placed in front of the program's path: setpriv reads its own options first, then takes the
  // rest as the command to run.
  if (root) args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
  int code = -1;
  {
    // As root the child is setpriv and the whole list is its arguments. Otherwise the child is the
    // first entry, gameover itself, and only what follows it is passed on.
    testing::ChildProcess run(root ? "setpriv" : args.front(), dir.path(),
                              root ? args : std::vector<std::string>(args.begin() + 1, args.end()),
                              {"XDG_CONFIG_HOME=", "HOME=" + (dir / "home").string()},
                              {.standard_error = dir / "err.txt"});
    code = run.wait();
  }
  // Opened again so that the folder's contents can be deleted after the test.
  fs::permissions(dir / "home", fs::perms::owner_all);
  const auto err = dir.read("err.txt");
  const std::string said(err.begin(), err.end());
  EXPECT_EQ(code, 0) << said;
  EXPECT_NE(said.find("gameover.conf: a folder on its path may not be searched"), std::string::npos) << said;
  EXPECT_FALSE(dir.exists("rec")) << "the file was not read";
}

TEST(HostSettingsFile, TrelksetupWritesWhatGameoverReads) {
  TempDir dir;
  game_folder(dir);
  // No run here is given --record, so a recording can come only from the file that trelksetup
  // wrote, in the place and form that gameover expects.
  const auto set = testing::run_binary("trelksetup", dir.path(), {"host", "record=rec", "volume=50"});
  ASSERT_EQ(set.exit_code, 0) << set.standard_error;
  ASSERT_EQ(testing::run_gameover(dir.path(), {"-RUN"}).exit_code, 0);
  EXPECT_TRUE(dir.exists("rec/frames.tsv"));
}

}  // namespace
}  // namespace trelk
