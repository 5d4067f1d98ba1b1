/*
 * Takes OutputFile through the ways it can end, by commit, commit_new, discard or plain
 * destruction, and checks the target and its folder after each. For a regular file the bytes go to
 * a scratch file in the same folder, which takes the target's name only at a commit. A fifo,
 * standard output and a device are written directly. Counting the folder's entries shows whether a
 * scratch file was left.
 */
#include "system/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fifo_reader.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The two differ in length too, so writing over the old bytes in place would show as 7, 8, 3.
const std::vector<std::uint8_t> kOld{1, 2, 3};
const std::vector<std::uint8_t> kNew{7, 8};

std::size_t files_in(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}));
}

void write_whole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  OutputFile out(path);
  out.write(bytes);
  out.commit();
}

TEST(OutputFile, ReplacesARegularFileWholeAndKeepsItsPermissionBits) {
  TempDir dir;
  dir.write("out", kOld);
  // 0640 is neither the 0600 nor the 0644 that new files commonly get, so finding it again shows
  // that the bits were carried over.
  fs::permissions(dir / "out", fs::perms(0640));
  {
    OutputFile out(dir / "out");
    out.write(kNew);
    EXPECT_EQ(dir.read("out"), kOld) << "the old file stays until the commit";
    EXPECT_EQ(files_in(dir), 2u) << "the new one is written beside";
    out.commit();
  }
  // Checked after the block, so that whatever the destructor does is included.
  EXPECT_EQ(dir.read("out"), kNew);
  EXPECT_EQ(fs::status(dir / "out").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(files_in(dir), 1u);

  write_whole(dir / "fresh", kNew);
  EXPECT_EQ(dir.read("fresh"), kNew);
}

TEST(OutputFile, WithoutACommitTheOldFileStaysAndNothingIsLeftBeside) {
  TempDir dir;
  dir.write("out", kOld);
  {
    OutputFile out(dir / "out");
    out.write(kNew);
  }
  EXPECT_EQ(dir.read("out"), kOld);
  EXPECT_EQ(files_in(dir), 1u);
}

// A discarded file has closed its descriptor: a commit after it is an error, and writes nothing
// to whatever file took that descriptor's number since.
TEST(OutputFile, ACommitAfterADiscardFailsAndTouchesNoOtherFile) {
  TempDir dir;
  dir.write("out", kOld);
  OutputFile out(dir / "out");
  out.write(kNew);
  out.discard();
  // open takes the lowest free descriptor number, which is likely the one discard() gave back; a
  // late write to that number would land in this file.
  const int other = ::open((dir / "other").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  EXPECT_THROW(out.commit(), OutputFileError);
  EXPECT_EQ(::close(other), 0);
  EXPECT_EQ(dir.read("out"), kOld);
  EXPECT_TRUE(dir.read("other").empty());
}

TEST(OutputFile, RefusesALinkAtItsNameAndNeverWritesThroughOne) {
  TempDir dir;
  dir.write("target", kOld);
  fs::create_symlink(dir / "target", dir / "out");
  try {
    // The constructor itself must refuse, before a byte is written.
    OutputFile out(dir / "out");
    ADD_FAILURE() << "a link was accepted";
  } catch (const OutputFileError& error) {
    EXPECT_NE(std::string(error.what()).find("out: is a symbolic link, not replaced"), std::string::npos)
        << error.what();
  }
  // Links at every name a scratch file has had elsewhere are never followed.
  fs::create_symlink(dir / "target", dir / "real.part");
  write_whole(dir / "real", kNew);
  // A scratch file opened through the planted "real.part" link would have put the new bytes into
  // the target.
  EXPECT_EQ(dir.read("target"), kOld);
  EXPECT_TRUE(fs::is_symlink(dir / "out"));
}

TEST(OutputFile, WritesStraightToAFifoAndToStandardOutput) {
  TempDir dir;
  // The reader comes first, since opening a fifo for writing normally waits until one is there.
  const testing::FifoReader fifo(dir / "fifo");
  ASSERT_TRUE(fifo.open());
  write_whole(dir / "fifo", kNew);
  EXPECT_EQ(fifo.take(), kNew);
  EXPECT_TRUE(fifo.still_there()) << "what is not a regular file is never replaced";
  EXPECT_EQ(files_in(dir), 1u);

  ::testing::internal::CaptureStdout();
  write_whole("-", {std::uint8_t{'h'}, std::uint8_t{'i'}});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hi");
}

TEST(OutputFile, ANewFileTakesItsNameOnlyWhereNothingCameMeanwhile) {
  TempDir dir;
  {
    OutputFile out(dir / "shot");
    out.write(kNew);
    EXPECT_FALSE(dir.exists("shot")) << "written beside, never seen half done";
    EXPECT_TRUE(out.commit_new());
  }
  EXPECT_EQ(dir.read("shot"), kNew);
  {
    OutputFile out(dir / "late");
    out.write(kNew);
    // The name is taken between the opening and the commit, so commit_new must answer false and
    // leave that file alone.
    dir.write("late", kOld);
    EXPECT_FALSE(out.commit_new());
  }
  EXPECT_EQ(dir.read("late"), kOld);
  // The two are "shot" and "late".
  EXPECT_EQ(files_in(dir), 2u) << "no scratch file stays";
}

TEST(OutputFile, AFullDiskIsSaidAsSuch) {
  // /dev/full can be opened, but a write to it fails with ENOSPC. The error is expected at the
  // commit: an exception from write() above the try block would fail the test.
  OutputFile out("/dev/full");
  out.write(kNew);
  try {
    out.commit();
    ADD_FAILURE() << "nothing fits on /dev/full";
  } catch (const OutputFileError& e) {
    EXPECT_EQ(e.error_number, ENOSPC) << e.what();
  }
}

TEST(OutputFile, SeeksBackOverWhatItWrote) {
  TempDir dir;
  OutputFile out(dir / "out");
  out.write(kOld);
  out.stream().seekp(1);
  // Only the byte at offset 1 changes: 1, 2, 3 becomes 1, 9, 3, and the tail is kept.
  out.write(std::vector<std::uint8_t>{9});
  out.commit();
  EXPECT_EQ(dir.read("out"), (std::vector<std::uint8_t>{1, 9, 3}));
}

}  // namespace
}  // namespace trelk
