/*
 * Runs the same DOS services over files held in memory, for a machine that needs no host folder.
 * Files enter through put_file and are inspected through file_bytes, both outside the program's
 * view, while the tests work in between with the usual handles. They pin down file positions, the
 * size limit, the error codes and the order of steps in a save. Console and standard error output
 * still go to the machine's screen and callback.
 */
#include "platform/memory_dos.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace trelk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A machine whose DOS keeps its files in memory, as a fuzz harness runs one.
struct MemoryDosFixture : ::testing::Test {
  // The callback holds a reference to the caller's string, which must outlive the machine. Setting
  // make_dos is what puts the files in memory.
  static MachineConfig config(std::string& errors) {
    MachineConfig config{{}, {"C:\\GAMEOVER.EXE"}, 512, [&errors](std::string_view t) { errors += t; }};
    config.make_dos = MemoryDos::make;
    return config;
  }
  // A failed result is reported but does not stop the test, since a function that returns a value
  // cannot use the ASSERT macros.
  std::uint16_t handle(const DosResult& r) {
    EXPECT_TRUE(r.ok()) << r.error;
    return static_cast<std::uint16_t>(r.value);
  }
  // Reads from the current position and shrinks the result to the count returned. One call takes
  // at most 64 bytes, enough for the small files here, and leaves the position at the end of what
  // it read.
  Bytes read_all(std::uint16_t h) {
    Bytes out(64);
    out.resize(dos.read(h, out).value);
    return out;
  }

  // Declared before the machine because the machine's callback appends to it.
  std::string errors;
  Machine machine{config(errors)};
  // The cast is valid because config had the machine make its Dos with MemoryDos::make.
  MemoryDos& dos = static_cast<MemoryDos&>(machine.dos());
};

TEST_F(MemoryDosFixture, FilesPutInReadBackByAnySpellingAndWhatIsWrittenIsKept) {
  dos.put_file("trelk.-0", Bytes{1, 2, 3, 4, 5});
  const auto bank = handle(dos.open("TRELK.-0", OpenMode::kRead));
  std::array<std::uint8_t, 2> two{};
  EXPECT_EQ(dos.read(bank, two).value, 2u);
  // Two bytes were read, so one further is 3, and 4 and 5 are left.
  EXPECT_EQ(dos.seek(bank, 1, SeekOrigin::kCurrent).value, 3u);
  EXPECT_EQ(read_all(bank), (Bytes{4, 5}));
  EXPECT_EQ(dos.seek(bank, -1, SeekOrigin::kEnd).value, 4u);
  EXPECT_EQ(read_all(bank), Bytes{5});
  // The position is 5 here, and 9 back would lie before the start of the file, so the seek is
  // refused.
  EXPECT_EQ(dos.seek(bank, -9, SeekOrigin::kCurrent).error, dos_error::kAccessDenied);

  // Past the end a read gives nothing and a write of nothing adds nothing.
  const auto empty = handle(dos.create("EMPTY.DAT"));
  EXPECT_EQ(dos.seek(empty, 12, SeekOrigin::kStart).value, 12u);
  EXPECT_EQ(read_all(empty), Bytes{});
  EXPECT_EQ(dos.write(empty, {}).value, 0u);
  EXPECT_EQ(dos.file_bytes("EMPTY.DAT"), Bytes{});
  EXPECT_TRUE(dos.close(empty).ok());

  // Drive T: is the same store; a write past the end leaves zeros between.
  const auto scratch = handle(dos.create("t:Scratch.$$$"));
  const std::array<std::uint8_t, 2> ab{0xA, 0xB};
  EXPECT_EQ(dos.write(scratch, ab).value, 2u);
  EXPECT_EQ(dos.seek(scratch, 4, SeekOrigin::kStart).value, 4u);
  EXPECT_EQ(dos.write(scratch, ab).value, 2u);
  EXPECT_TRUE(dos.close(scratch).ok());
  EXPECT_EQ(dos.file_bytes("SCRATCH.$$$"), (Bytes{0xA, 0xB, 0, 0, 0xA, 0xB}));

  // Create empties a file in place: a handle open on it reads nothing more.
  // Erase leaves an open handle its bytes.
  const auto reader = handle(dos.open("SCRATCH.$$$", OpenMode::kRead));
  // The name now has two open handles on the same contents, so the reader sees the emptied file at
  // once.
  const auto again = handle(dos.create("SCRATCH.$$$"));
  EXPECT_EQ(read_all(reader), Bytes{});
  EXPECT_EQ(dos.file_bytes("scratch.$$$"), Bytes{});
  EXPECT_TRUE(dos.erase("TRELK.-0").ok());
  // The name is gone, but the handle can still go back to the start and read all five bytes. Just
  // a lookup by name, as at the end, finds nothing.
  EXPECT_EQ(dos.seek(bank, 0, SeekOrigin::kStart).value, 0u);
  EXPECT_EQ(read_all(bank), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_FALSE(dos.file_bytes("TRELK.-0"));
  EXPECT_TRUE(dos.close(again).ok());
}

// A program that seeks far cannot make the machine hold gigabytes: the disk in memory is
// 64 MiB, and a write past it is cut short as on a full disk.
TEST_F(MemoryDosFixture, AFarSeekIsRefusedOrEndsInAShortWrite) {
  constexpr std::int32_t kDisk = 64 << 20;
  const auto file = handle(dos.create("FAR.DAT"));
  const std::array<std::uint8_t, 4> four{1, 2, 3, 4};
  // Two bytes below the limit, a write of four stores two, and the next one stores none. The
  // caller learns of the full disk from the count.
  EXPECT_EQ(dos.seek(file, kDisk - 2, SeekOrigin::kStart).value, static_cast<std::uint32_t>(kDisk - 2));
  EXPECT_EQ(dos.write(file, four).value, 2u);
  EXPECT_EQ(dos.write(file, four).value, 0u);
  EXPECT_EQ(dos.file_bytes("FAR.DAT")->size(), static_cast<std::size_t>(kDisk));
  // Each step asks for nearly 2 GiB more, 128 GiB in all if none were refused. The results in the
  // loop do not matter; what counts is that the position ends where one more step gives an error
  // instead of wrapping round to a small value.
  for (int step = 0; step < 64; ++step) dos.seek(file, 0x7FFFFFFF, SeekOrigin::kCurrent);
  EXPECT_EQ(dos.seek(file, 0x7FFFFFFF, SeekOrigin::kCurrent).error, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.close(file).ok());
}

TEST_F(MemoryDosFixture, ErrorCodesAreTheHostFoldersOnes) {
  EXPECT_EQ(dos.open("ABSENT.TXT", OpenMode::kRead).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.erase("ABSENT.TXT").error, dos_error::kFileNotFound);
  for (const char* bad : {"../X", "C:X", "TOOLONGNAME.TXT", "A.B.C", ""}) {
    EXPECT_EQ(dos.open(bad, OpenMode::kRead).error, dos_error::kPathNotFound) << bad;
    EXPECT_EQ(dos.create(bad).error, dos_error::kPathNotFound) << bad;
  }
  EXPECT_EQ(dos.read(99, {}).error, dos_error::kInvalidHandle);
  dos.put_file("A.DAT", Bytes{1});
  const auto read_only = handle(dos.open("A.DAT", OpenMode::kRead));
  const std::array<std::uint8_t, 1> byte{9};
  EXPECT_EQ(dos.write(read_only, byte).error, dos_error::kAccessDenied);
  const auto write_only = handle(dos.open("A.DAT", OpenMode::kWrite));
  // The handle's mode is checked even for a read of no bytes.
  EXPECT_EQ(dos.read(write_only, {}).error, dos_error::kAccessDenied);
  std::vector<std::uint16_t> more;
  // Opens the same file until the handle table is full. The loop ends only because an open fails
  // at the limit, and the 2 added below are the read-only and write-only handles still open.
  for (DosResult r = dos.open("A.DAT", OpenMode::kRead); r.ok(); r = dos.open("A.DAT", OpenMode::kRead)) {
    more.push_back(static_cast<std::uint16_t>(r.value));
  }
  EXPECT_EQ(more.size() + 2, Dos::kMaxOpenFiles);
  EXPECT_EQ(dos.create("B.DAT").error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(dos.close(more.back()).error, dos_error::kNone);
  // Closing a handle twice is an error the second time.
  EXPECT_EQ(dos.close(more.back()).error, dos_error::kInvalidHandle);
  // Nothing has locked the folder in this test, so there is no lock to give back.
  EXPECT_EQ(dos.unlock_folder().error, dos_error::kInvalidHandle);
}

// The program's save: a new file beside the old one, moved over it with its partner.
TEST_F(MemoryDosFixture, ASaveWritesBesideAndReplacesInOrder) {
  dos.put_file("TRELK.TOP", Bytes{1});
  dos.put_file("TRELK.CFG", Bytes{2});
  ASSERT_TRUE(dos.lock_folder().ok());
  std::string top;
  std::string cfg;
  // The new name comes back in the second argument. It is the source of the move later on, once
  // the contents are written and the handle is closed.
  const auto new_top = handle(dos.create_beside("TRELK.TOP", top));
  const auto new_cfg = handle(dos.create_unique("", cfg));
  EXPECT_NE(top, cfg);
  const std::array<std::uint8_t, 1> three{3};
  const std::array<std::uint8_t, 1> four{4};
  dos.write(new_top, three);
  dos.write(new_cfg, four);
  // Commit comes while the handle is still open and after the write, so the new contents are
  // stored before the old file is replaced.
  EXPECT_TRUE(dos.commit(new_top).ok());
  dos.close(new_top);
  dos.close(new_cfg);
  // The configuration goes first and its partner second. The last move has no source, so the
  // result counts the 2 moves done and carries the error of the third.
  const Dos::Move moves[] = {{cfg, "TRELK.CFG"}, {top, "TRELK.TOP"}, {"GONE.$$$", "X.DAT"}};
  const DosResult replaced = dos.replace(moves);
  EXPECT_EQ(replaced.value, 2u);
  EXPECT_EQ(replaced.error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.file_bytes("TRELK.TOP"), Bytes{3});
  EXPECT_EQ(dos.file_bytes("TRELK.CFG"), Bytes{4});
  // A move takes the temporary name away, so a finished save leaves no extra file behind.
  EXPECT_FALSE(dos.file_bytes(top));
  EXPECT_TRUE(dos.unlock_folder().ok());
}

TEST_F(MemoryDosFixture, ConsoleAndStandardErrorAreTheMachines) {
  const std::string line = "no room\r\n";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  // The count covers all 9 bytes the program passed, although the host receives 8 because the CR
  // is dropped.
  EXPECT_EQ(dos.write(Dos::kStandardError, bytes).value, line.size());
  EXPECT_EQ(errors, "no room\n");
  dos.write(Dos::kStandardOutput, bytes);
  EXPECT_EQ(machine.text_screen().rows().front(), "no room");
}

}  // namespace
}  // namespace trelk
