// The program as the game runs it: a folder with the two files, a command line,
// an exit code, and the files it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"
#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::Row;
using testing::TempDir;

TEST(GameOver, RefusesToRunWithoutTheLaunchArgument) {
  TempDir dir;
  dir.write("TRELK.CFG", testing::settings_bytes(5000));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  // In turn: no arguments, a cheat alone, the word without its dash, and the word with a letter
  // too many. None of them counts as the launch argument.
  for (const auto& args : {std::vector<std::string>{}, {"CHEAT", "900"}, {"RUN"}, {"-RUNX"}}) {
    const auto result = testing::run_gameover(dir.path(), args);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_EQ(result.standard_error,
              "gameover: the game starts the program with -RUN among its arguments"
              " (gameover --help lists the options)\n")
        << "nothing is shown but the host's hint";
  }
  // The 5000 in the settings would top this table, whose best is 900, so unchanged bytes show that
  // the run stopped before it dealt with scores.
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(testing::sample_rows()));
}

TEST(GameOver, CheatScoreEntersTheTable) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(10, 5, 1));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  // The cheat's 900 takes the place of the 10 in the settings. The launch argument is in small
  // letters here, and it is accepted that way, unlike CHEAT itself.
  const auto result = testing::run_gameover(dir.path(), {"--headless", "CHEAT", "900", "-run"});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;

  auto rows = testing::sample_rows();
  rows.insert(rows.begin(), Row{"trelk", 900, 0x45});  // equal to the old best, so above it
  // The table keeps its number of rows: the new one pushes the last one out.
  rows.pop_back();
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(rows));
  // The settings are written back too. The score becomes 900 and the pair 5, 1 becomes 4, 5, the
  // same two digits that the new row holds packed as 0x45.
  EXPECT_EQ(dir.read("TRELK.CFG"), testing::settings_bytes(900, 4, 5));
}

TEST(GameOver, ScoreThatDoesNotQualifyWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // A score has to beat the fifth row to enter, so 500 against 500 stays out, although a score
  // that does enter is placed above its equal.
  const Case cases[] = {
      {"equal to the fifth row", {"CHEAT", "500", "-RUN"}},
      {"lower-case cheat is ignored", {"cheat", "5000", "-RUN"}},
      {"cheat in second place is ignored", {"-RUN", "CHEAT", "5000"}},
      {"malformed number gives 0", {"CHEAT", "lots", "-RUN"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    testing::write_picture_bank(dir);
    // 20 is below every row. A cheat that is ignored falls back on it and changes nothing, while
    // one wrongly taken as 5000 would show in both files.
    const auto cfg = testing::settings_bytes(20);
    const auto top = testing::table_bytes(testing::sample_rows());
    dir.write("TRELK.CFG", cfg);
    dir.write("TRELK.TOP", top);
    const auto result = testing::run_gameover(dir.path(), c.args);
    EXPECT_EQ(result.exit_code, 0) << c.what;
    EXPECT_EQ(dir.read("TRELK.CFG"), cfg) << c.what;
    EXPECT_EQ(dir.read("TRELK.TOP"), top) << c.what;
  }
}

TEST(GameOver, WithoutFilesNothingIsWritten) {
  TempDir dir;
  testing::write_picture_bank(dir);
  const auto result = testing::run_gameover(dir.path(), {"-RUN"});
  // Missing settings and a missing table are no error, and the run must not leave new ones behind.
  // With settings present the table is created, as the next test shows.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(dir.exists("TRELK.CFG"));
  EXPECT_FALSE(dir.exists("TRELK.TOP"));
}

TEST(GameOver, MissingTableIsCreated) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(1, 2, 3));
  ASSERT_EQ(testing::run_gameover(dir.path(), {"-RUN"}).exit_code, 0);
  // Any score enters an empty table, even 1. The settings' 2 and 3 are packed into one byte, 0x23.
  auto expected = testing::table_bytes({{"trelk", 1, 0x23}});
  // The file has its full 100 bytes from the start, with zeros behind the single row.
  expected.resize(100, 0);
  EXPECT_EQ(dir.read("TRELK.TOP"), expected);
}

TEST(GameOver, TheHeapOverflowStopSaysSo) {
  TempDir dir;
  testing::write_picture_bank(dir);
  // The option leaves the program too little memory, and the stop's number, 203, is also the exit
  // code. No settings file was written, so the notice about the sound card's default place comes
  // first.
  const auto result = testing::run_gameover(dir.path(), {"--memory=1", "-RUN"});
  EXPECT_EQ(result.exit_code, 203);
  EXPECT_EQ(result.standard_error,
            "gameover: TRELK.CFG is missing or damaged: the sound card sits at 220h, IRQ 7\nRuntime error 203.\n");
}

TEST(GameOver, AGameFolderThatTakesNoNewFileStillShowsTheTableAndSaysTheSaveFailed) {
  TempDir dir;
  // Serves as TMPDIR for the run, so that whatever the program leaves in its temporary folder can
  // be seen at the end.
  TempDir host_temp;
  testing::write_picture_bank(dir);
  const auto old_cfg = testing::settings_bytes(10);
  dir.write("TRELK.CFG", old_cfg);
  // Reading and searching stay allowed, so the bank and the settings still load; only making new
  // files fails.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto result = testing::run_gameover(dir.path(), {"CHEAT", "5000", "-RUN"}, {{"TMPDIR", host_temp.path()}});
  // Given back before the checks: without write permission the files in the folder could not be
  // deleted afterwards.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.standard_error.find("not saved: no new file can be made in the game folder"), std::string::npos)
      << result.standard_error;
  // One newline means one message: the failed save is reported once, not once for each file.
  EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1) << result.standard_error;
  EXPECT_EQ(dir.read("TRELK.CFG"), old_cfg);
  EXPECT_TRUE(std::filesystem::is_empty(host_temp.path())) << "the private folder goes at the end";
}

TEST(GameOver, UnknownHostOptionIsAUsageError) {
  TempDir dir;
  const auto result = testing::run_gameover(dir.path(), {"--bogus", "-RUN"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("--bogus"), std::string::npos);
}

TEST(GameOver, AScreenshotFolderThatCannotTakeThemIsAUsageErrorAtStart) {
  TempDir dir;
  // A plain file under the name given is refused with the same words as a name that does not
  // exist.
  dir.write("file", {1});
  for (const char* folder : {"missing", "file"}) {
    const auto result = testing::run_gameover(dir.path(), {"--screenshots", folder, "-RUN"});
    EXPECT_EQ(result.exit_code, 2) << folder;
    EXPECT_EQ(result.standard_error, "gameover: --screenshots: " + std::string(folder) + " is not a folder\n");
  }
}

TEST(GameOver, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  const auto help = testing::run_binary("gameover", dir.path(), {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part : {"--fullscreen", "--scaling", "--volume", "-RUN", "Exit codes"}) {
    EXPECT_NE(help.standard_output.find(part), std::string::npos) << part;
  }
  const auto version = testing::run_binary("gameover", dir.path(), {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // A search backwards from position 0 can match only there, so this asks whether the text starts
  // with the program's name.
  EXPECT_EQ(version.standard_output.rfind("gameover ", 0), 0u) << version.standard_output;
}

TEST(GameOver, AnOptionNeverTakesTheLaunchArgumentAsItsValue) {
  TempDir dir;
  // If the option took -RUN as its folder, the run would lose its launch argument and record into
  // a folder of that name. The last check looks for that folder.
  const auto result = testing::run_gameover(dir.path(), {"--record", "-RUN"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("--record needs DIR"), std::string::npos) << result.standard_error;
  EXPECT_FALSE(dir.exists("-RUN"));
}

// The window's libraries come only with a window, the recording's only with a recording.
TEST(GameOver, AHeadlessRunLoadsOnlyTheLibrariesItUses) {
  TempDir dir;
  // The dynamic loader names every library it loads on standard error.
  ::setenv("LD_DEBUG", "libs", 1);
  // Children inherit the environment, so both runs have to come between setting the variable and
  // removing it.
  const auto plain = testing::run_gameover(dir.path(), {"-RUN"});
  const auto recorded = testing::run_gameover(dir.path(), {"--record", (dir / "rec").string(), "-RUN"});
  ::unsetenv("LD_DEBUG");
  // Guards the checks that follow: with no report from the loader, every search for an unwanted
  // library would come up empty and pass.
  EXPECT_NE(plain.standard_error.find("libstdc++"), std::string::npos) << "the loader did not report";
  for (const char* library : {"SDL", "trelk-window", "trelk-record", "libpng", "libz", "libsamplerate"}) {
    EXPECT_EQ(plain.standard_error.find(library), std::string::npos) << library;
  }
  for (const char* library : {"trelk-record", "libpng", "libsamplerate"}) {
    EXPECT_NE(recorded.standard_error.find(library), std::string::npos) << library;
  }
  EXPECT_EQ(recorded.standard_error.find("SDL"), std::string::npos);
  EXPECT_TRUE(dir.exists("rec/frames.tsv"));
}

// A program without its recording module beside it runs, but records nothing.
TEST(GameOver, WithoutTheRecordingModuleARecordedRunIsAUsageError) {
  TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  // Only the program is copied, so its new folder holds no recording module.
  std::filesystem::copy_file(testing::build_binary("gameover"), dir / "bin/gameover");
  // Starts the copy, not the built program, and gives back its exit code and what it wrote to
  // standard error. Each call uses the same file for that text, so it is read as soon as the child
  // has ended.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    const auto err = dir / "stderr.txt";
    testing::ChildProcess child((dir / "bin/gameover").string(), dir.path(), args,
                                {"XDG_CONFIG_HOME=" + (dir / ".config").string()}, {.standard_error = err});
    const int code = child.wait();
    const std::vector<std::uint8_t> text = dir.read("stderr.txt");
    return std::pair{code, std::string(text.begin(), text.end())};
  };
  const auto [code, said] = run({"--record", "rec", "-RUN"});
  EXPECT_EQ(code, 2);
  EXPECT_NE(said.find("cannot load the recorder"), std::string::npos) << said;
  // Loading the module fails before the recording folder is made.
  EXPECT_FALSE(dir.exists("rec"));
  // Compared with the built program's code instead of a fixed number: the folder has no picture
  // bank, and the point is only that the absent module makes no difference.
  EXPECT_EQ(run({"-RUN"}).first, testing::run_gameover(dir.path(), {"-RUN"}).exit_code);
}

}  // namespace
}  // namespace trelk
