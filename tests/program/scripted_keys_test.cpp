// The program run headless with a key script, as the other tests and tools run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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

// Runs gameover headless with a key script and checks that one script gives one outcome and that a
// bad script is refused with exit code 2 and a message. run_scripted builds the same starting
// folder on each call, runs the program and takes the exit code, standard error and all files
// left, so two calls can be compared whole. The refusal tests lay out only what they need and look
// at the message. Script lines begin with a time in milliseconds, and a line starting with # is a
// remark.
constexpr const char* kScript =
    "# a player who types a name and leaves early\n"
    "2500 type Ann*\n"
    "3100 down LeftShift\n"
    "3150 tap Backspace\n"
    "3200 up LeftShift\n"
    "3300 tap Enter\n"
    "9000 tap Esc\n";

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// a program is started on it.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every file in the folder with its bytes.
std::map<std::string, std::vector<std::uint8_t>> folder(const TempDir& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    files.emplace(name, dir.read(name));
  }
  return files;
}

// The files are held as bytes because the run's TempDir is local to run_scripted and ends with it.
struct ScriptedRun {
  testing::ProcessResult result;
  std::map<std::string, std::vector<std::uint8_t>> files;
};

ScriptedRun run_scripted(const std::string& script) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(950, 2, 3));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  write_text(dir / "keys.txt", script);
  ScriptedRun run;
  run.result = testing::run_gameover(dir.path(), {"--headless", "--keys", "keys.txt", "-RUN"});
  run.files = folder(dir);
  return run;
}

TEST(ScriptedKeys, TwoHeadlessRunsOfOneScriptAgreeByteForByte) {
  const ScriptedRun first = run_scripted(kScript);
  const ScriptedRun second = run_scripted(kScript);
  // Two refused scripts would also agree on everything below, so a usage error is ruled out first.
  ASSERT_NE(first.result.exit_code, 2) << first.result.standard_error;
  EXPECT_EQ(first.result.exit_code, second.result.exit_code);
  EXPECT_EQ(first.result.standard_error, second.result.standard_error);
  EXPECT_EQ(first.files, second.files);
  EXPECT_EQ(first.files.count("TRELK.TOP"), 1u);
}

TEST(ScriptedKeys, MalformedScriptStopsTheProgramBeforeItStarts) {
  struct Case {
    const char* what;
    std::string script;
    std::string message_start;
  };
  const Case cases[] = {
      {"an unknown key", "100 tap A\n\n200 tap Foo\n",
       "gameover: keys.txt:3: unknown key 'Foo'; the keys are A-Z, 0-9, Esc,"},
      {"a missing time", "tap A\n", "gameover: keys.txt:1: expected a time in milliseconds, found 'tap'\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("TRELK.CFG", testing::settings_bytes(950, 2, 3));
    write_text(dir / "keys.txt", c.script);
    const auto result = testing::run_gameover(dir.path(), {"--headless", "--keys", "keys.txt", "-RUN"});
    EXPECT_EQ(result.exit_code, 2) << c.what;
    // rfind from position 0 can match only at the very start, so nothing may be printed before the
    // message.
    EXPECT_EQ(result.standard_error.rfind(c.message_start, 0), 0u) << c.what << ": " << result.standard_error;
    EXPECT_TRUE(result.standard_error.ends_with('\n')) << c.what;
    // This test writes no TRELK.TOP itself, so one found here would have come from the program.
    EXPECT_FALSE(dir.exists("TRELK.TOP")) << c.what << ": the program never ran";
  }
}

TEST(ScriptedKeys, UnreadableScriptIsAUsageError) {
  TempDir dir;
  const auto result = testing::run_gameover(dir.path(), {"--headless", "--keys", "missing.txt", "-RUN"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.standard_error, "gameover: cannot read the key script missing.txt\n");
}

// A pipe without a writer would hold the program at its open for ever.
TEST(ScriptedKeys, AScriptThatIsNoPlainFileIsRefusedWithoutWaitingOnIt) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "keys.fifo").c_str(), 0600), 0);
  // Started as a ChildProcess instead of through run_gameover, so that the wait can have a limit.
  testing::ChildProcess program(testing::build_binary("gameover"), dir.path(),
                                {"--headless", "--keys", "keys.fifo", "-RUN"},
                                {"XDG_CONFIG_HOME=" + (dir / ".config").string()}, {.standard_error = dir / "stderr"});
  // A program stuck on the pipe fails here after ten seconds instead of holding up the whole test
  // run.
  EXPECT_EQ(program.wait_for(std::chrono::seconds(10)), std::optional<int>(2));
  const auto said = dir.read("stderr");
  EXPECT_EQ(std::string(said.begin(), said.end()), "gameover: cannot read the key script keys.fifo\n");
}

}  // namespace
}  // namespace trelk
