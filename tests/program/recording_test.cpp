// The program recorded headless: the same run gives the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/fifo_reader.h"
#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// Runs gameover as a child process in temporary folders and checks what it leaves in its recording
// folder: equal bytes from equal runs, what stays after the disk fills up, after a refused start
// or a fatal message, and the sound sent down a fifo. Each test lays out its input files, runs the
// program to its end and only then reads the folder back. Names come from names_in, which sorts
// them because a directory iterator gives no fixed order, so two lists can be compared with ==.
// The pictures come from recorded_frames, in the order of the run.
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
  // The name lists are compared before the bytes: the loop below goes through the first run's
  // names only, so a file made by the second run alone would show up just here.
  const auto names = names_in(runs[0] / "rec");
  EXPECT_EQ(names, names_in(runs[1] / "rec"));
  for (const char* file : {"frames.tsv", "audio.wav", "dsp.u8"}) {
    EXPECT_NE(std::ranges::find(names, file), names.end()) << file;
  }
  for (const std::string& name : names) {
    EXPECT_EQ(runs[0].read("rec/" + name), runs[1].read("rec/" + name)) << name;
  }
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The run in a mount namespace of its own, recording onto a tmpfs of `size`
// at DIR/rec, which goes with the namespace: what it held is copied to
// DIR/kept. Nothing when such a namespace cannot be had here.
std::optional<testing::ProcessResult> record_on_small_disk(const TempDir& dir, const std::string& size) {
  // The program's standard error goes to a folder apart from the one it runs in, so the message
  // about the full disk does not itself depend on the small disk.
  TempDir output;
  {
    // The same unshare flags with the harmless command true: if this fails, the machine does not
    // allow the namespace and the test is skipped, while a later failure belongs to the real run.
    testing::ChildProcess probe("unshare", dir.path(), {"--user", "--map-root-user", "--mount", "true"});
    if (probe.wait() != 0) return std::nullopt;
  }
  // Both folders are made outside the namespace: rec is the mount point, and kept is where the
  // copy must land to outlive the tmpfs.
  std::filesystem::create_directories(dir / "rec");
  std::filesystem::create_directories(dir / "kept");
  // sh takes the first argument after the command text as $0, here the path of gameover, so the
  // path needs no quoting inside the text. A failed mount ends with 99, which the test's check for
  // 0 catches. The program's exit code is saved in code before cp runs, since cp would replace $?,
  // and the copy is made by this same shell because the tmpfs is gone once it exits.
  const std::string command = "mount -t tmpfs -o size=" + size + " tmpfs rec || exit 99; \"$0\" --headless " +
                              "--record rec CHEAT 900 -RUN; code=$?; cp -a rec/. kept/; exit $code";
  testing::ChildProcess run("unshare", dir.path(),
                            {"--user", "--map-root-user", "--mount", "sh", "-c", command,
                             testing::build_binary("gameover")},
                            {"XDG_CONFIG_HOME=" + (dir / ".config").string()}, {.standard_error = output / "stderr"});
  testing::ProcessResult result;
  result.exit_code = run.wait();
  result.standard_error = text_of(output.read("stderr"));
  return result;
}

TEST(Recording, ADiskThatRunsOutOfRoomSaysSoAndKeepsAListOfThePicturesWritten) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.CFG", testing::settings_bytes(10, 5, 1));
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  const auto result = record_on_small_disk(dir, "160k");
  if (!result) GTEST_SKIP() << "no mount namespace of our own here (unshare --user --mount failed)";
  // A full disk ends the recording but not the run, so the exit code stays 0 and the trouble is
  // told on standard error alone.
  EXPECT_EQ(result->exit_code, 0) << "the program's own end: " << result->standard_error;
  EXPECT_NE(result->standard_error.find("gameover: the recording in rec stopped at "), std::string::npos)
      << result->standard_error;
  EXPECT_NE(result->standard_error.find("the disk is full"), std::string::npos) << result->standard_error;
  EXPECT_EQ(result->standard_error.find("internal error"), std::string::npos) << result->standard_error;

  const auto frames = testing::recorded_frames(dir / "kept");
  ASSERT_GE(frames.size(), 2u) << "the pictures written before the disk was full";
  // A picture cut short by the full disk must not be listed: a PNG has to decode to its width of
  // 320, and any other picture has to hold 25 rows of 81 bytes, 2025 in all.
  for (const auto& frame : frames) {
    if (frame.file.ends_with(".png")) {
      EXPECT_EQ(testing::read_png(dir / "kept" / frame.file).width, 320) << frame.file;
    } else {
      EXPECT_EQ(dir.read("kept/" + frame.file).size(), 25u * 81) << frame.file;
    }
  }
  const auto names = names_in(dir / "kept");
  // With 5 pictures listed the folder must hold 6 names; a half-written picture left behind would
  // make it 7.
  EXPECT_EQ(names.size(), frames.size() + 1) << "the pictures listed and frames.tsv, no scratch file";
}

// A usage error found once the folder was prepared leaves nothing that looks
// like a recording there (it left an empty audio.wav).
// The key file is made before the recorder clears its folder: a key file that
// cannot be made ends the run before it costs an older recording.
TEST(Recording, AKeyRecordingThatCannotBeMadeLeavesAnOlderRecordingAlone) {
  TempDir dir;
  testing::write_picture_bank(dir);
  // This run makes the older recording that the second one must not touch, so nothing below means
  // anything if it fails.
  ASSERT_EQ(testing::run_gameover(dir.path(), {"--headless", "--record", "rec", "-RUN"}).exit_code, 0);
  const auto before = names_in(dir / "rec");
  const auto list = dir.read("rec/frames.tsv");
  ASSERT_GE(before.size(), 2u);
  // The folder no is never created, so no/keys.txt cannot be opened, though rec itself is usable.
  const auto result =
      testing::run_gameover(dir.path(), {"--headless", "--record", "rec", "--record-keys", "no/keys.txt", "-RUN"});
  EXPECT_EQ(result.exit_code, 2) << result.standard_error;
  EXPECT_EQ(names_in(dir / "rec"), before);
  EXPECT_EQ(dir.read("rec/frames.tsv"), list);
}

TEST(Recording, AFifoAtAudioWavTakesTheSoundAsAStream) {
  TempDir runs[2];
  for (TempDir& run : runs) {
    testing::write_picture_bank(run);
    run.write("TRELK.CFG", testing::settings_bytes(10, 5, 1));
    run.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
    // Made in both folders to keep the runs alike; the second needs it before the program starts,
    // for the fifo at rec/audio.wav.
    std::filesystem::create_directories(run / "rec");
  }
  const std::vector<std::string> args{"--headless", "--record", "rec", "-RUN"};
  ASSERT_EQ(testing::run_gameover(runs[0].path(), args).exit_code, 0);
  // The reader is set up before the program starts, since opening a fifo for writing normally
  // blocks until someone has it open for reading.
  const testing::FifoReader fifo(runs[1] / "rec" / "audio.wav");
  ASSERT_TRUE(fifo.open());
  testing::ChildProcess run(testing::build_binary("gameover"), runs[1].path(), args,
                            {"XDG_CONFIG_HOME=" + (runs[1] / ".config").string()});
  int code = -1;
  const auto streamed = fifo.take_until_end(run, code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fifo.still_there());
  const auto file = runs[0].read("rec/audio.wav");
  // The sizes must match first, because std::equal below is given no end for the file and would
  // run past it.
  ASSERT_EQ(streamed.size(), file.size());
  // The 44 bytes of the WAV header are left out: a fifo cannot be sought back to fill in lengths
  // known only at the end.
  EXPECT_TRUE(std::equal(streamed.begin() + 44, streamed.end(), file.begin() + 44)) << "the same sound";
  EXPECT_EQ(runs[1].read("rec/frames.tsv"), runs[0].read("rec/frames.tsv"));
}

TEST(Recording, ARunThatEndsWithAMessageRecordsItAsItsLastPicture) {
  struct Case {
    const char* name;
    bool bank;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"no bank", false, "", "  Aborted: (255) trelk.-0 bank does not exist. (2)"},
      {"the emergency exit", true, "4000 down LeftAlt\n4050 tap Q\n", "Emergency exit by users request."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.bank) testing::write_picture_bank(dir);
    // The range stops before the terminating zero; a case without keys still gets an empty
    // keys.txt, so --keys names a file that exists.
    dir.write("keys.txt", std::vector<std::uint8_t>(c.keys, c.keys + std::strlen(c.keys)));
    const auto result = testing::run_gameover(dir.path(), {"--record", "rec", "--keys", "keys.txt", "-RUN"});
    EXPECT_EQ(result.exit_code, 255) << c.name;
    EXPECT_EQ(result.standard_error.find("-RUN among"), std::string::npos) << c.name << ": no hint with -RUN there";
    const auto frames = testing::recorded_frames(dir / "rec");
    ASSERT_FALSE(frames.empty()) << c.name;
    const std::string last = text_of(dir.read("rec/" + frames.back().file));
    EXPECT_NE(last.find(c.message), std::string::npos) << c.name << ":\n" << last;
    const auto wav = dir.read("rec/audio.wav");
    // Two bytes a sample and 44,100 samples a second, rounded to the nearest millisecond by adding
    // half the divisor: 88,244 bytes are 44,100 samples, so 1000 ms.
    const auto heard_ms = static_cast<std::int64_t>(((wav.size() - 44) / 2 * 1000 + 22'050) / 44'100);
    EXPECT_GE(heard_ms, frames.back().ms) << c.name << ": the sound up to the end";
  }
}

TEST(Recording, FolderThatCannotBeMadeEndsTheRunWithAMessage) {
  TempDir dir;
  // A plain file named rec stands where a folder is needed, so rec/sub cannot be created.
  dir.write("rec", {1});
  const auto result = testing::run_gameover(dir.path(), {"--record", "rec/sub", "-RUN"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("rec/sub"), std::string::npos) << result.standard_error;
}

}  // namespace
}  // namespace trelk
