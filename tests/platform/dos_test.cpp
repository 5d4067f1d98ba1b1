/*
 * Drives the DOS services against a real host folder and compares the results with what the host's
 * own file calls then find there. The usual path is open or create, a handle taken from the
 * result's value, then read, write or seek, and close. A result carries a value and an error side
 * by side, so a partly done service can report both. Tests that need a different setup build their
 * own machines or their own Dos, to count safe points, to collect standard error or to make
 * reading the folder fail.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/machine.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;

struct DosFixture : ::testing::Test {
  testing::TempDir dir;
  // The order of these members matters: the machine is built on the folder's path and dos refers
  // into the machine, so the folder has to be constructed first and is destroyed last.
  Machine machine{MachineConfig{dir.path(), {}, 512, {}}};
  Dos& dos = machine.dos();
};

TEST_F(DosFixture, NamesMatchWithoutRegardToCase) {
  dir.write("Gover.Pcx", {1, 2, 3});
  const DosResult f = dos.open("GOVER.PCX", OpenMode::kRead);
  ASSERT_TRUE(f.ok());
  std::array<std::uint8_t, 8> buf{};
  // The buffer holds eight bytes and the file three, so the value is the count really read, not
  // the size asked for.
  EXPECT_EQ(dos.read(static_cast<std::uint16_t>(f.value), buf).value, 3u);
  EXPECT_TRUE(dos.close(static_cast<std::uint16_t>(f.value)).ok());
  EXPECT_TRUE(dos.create("gover.pcx").ok());
  // Asked under the host's own spelling: had create made a second file called gover.pcx, Gover.Pcx
  // would still hold its three bytes.
  EXPECT_EQ(fs::file_size(dir / "Gover.Pcx"), 0u) << "create empties the existing file";
}

TEST_F(DosFixture, ErrorCodes) {
  EXPECT_EQ(dos.open("ABSENT.TXT", OpenMode::kRead).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.erase("ABSENT.TXT").error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.read(99, {}).error, dos_error::kInvalidHandle);
  // Names that break the 8.3 form or lead out of the folder get "path not found" rather than "file
  // not found". TOOLONGNAME has 11 characters before the dot where 8 fit, LONG has 4 after it
  // where 3 fit, and A.B.C has two dots.
  for (const char* bad : {"../X", "A/B", "C:X", "..", "TOOLONGNAME.TXT", "A.B.C", "", "A.LONG"}) {
    EXPECT_EQ(dos.open(bad, OpenMode::kRead).error, dos_error::kPathNotFound) << bad;
    EXPECT_EQ(dos.create(bad).error, dos_error::kPathNotFound) << bad;
  }
  dir.write("RO.DAT", {1});
  // With owner read as the one permission left, an open for reading still works, while opening for
  // writing and emptying the file are both refused.
  fs::permissions(dir / "RO.DAT", fs::perms::owner_read);
  EXPECT_EQ(dos.open("RO.DAT", OpenMode::kReadWrite).error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.create("RO.DAT").error, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.open("RO.DAT", OpenMode::kRead).ok());
}

TEST_F(DosFixture, ReadsThroughALinkButNeverWritesThroughOne) {
  dir.write("REAL.DAT", {7});
  fs::create_symlink(dir / "REAL.DAT", dir / "LINK.DAT");
  // Opening the link succeeds even for reading and writing; the refusal comes at the write. A
  // program that opens its data read-write but just reads it therefore works with linked files.
  for (const OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite}) {
    const DosResult f = dos.open("LINK.DAT", mode);
    ASSERT_TRUE(f.ok()) << "mode " << static_cast<int>(mode);
    const auto h = static_cast<std::uint16_t>(f.value);
    std::array<std::uint8_t, 4> buf{};
    EXPECT_EQ(dos.read(h, buf).value, 1u);
    EXPECT_EQ(buf[0], 7);
    const std::array<std::uint8_t, 1> byte{9};
    EXPECT_EQ(dos.write(h, byte).error, dos_error::kAccessDenied);
    dos.close(h);
  }
  // Create empties an existing file, which through the link would wipe REAL.DAT, so it has to fail
  // before it touches anything. The next check finds the 7 still there.
  EXPECT_EQ(dos.create("LINK.DAT").error, dos_error::kAccessDenied);
  EXPECT_EQ(dir.read("REAL.DAT"), std::vector<std::uint8_t>{7});
  // The link itself is unchanged. The same read-write open that succeeded in the loop now fails
  // because of the target's mode.
  fs::permissions(dir / "REAL.DAT", fs::perms::owner_read);
  EXPECT_EQ(dos.open("LINK.DAT", OpenMode::kReadWrite).error, dos_error::kAccessDenied)
      << "a link to a read-only file is read-only";
}

TEST_F(DosFixture, ReplaceKeepsTheOldFilesModeAndOwner) {
  dir.write("OLD.DAT", {1});
  // Mode 0666 tells the two files apart: under the common umask of 022 a newly created file gets
  // 0644, so a plain rename of NEW.DAT would show up in the mode check.
  fs::permissions(dir / "OLD.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  // Giving a file to another user takes root's rights, so ownership is set and checked just when
  // the test runs as root. The mode is checked in either case.
  const bool may_give_away = ::geteuid() == 0;
  if (may_give_away) {
    ASSERT_EQ(::chown((dir / "OLD.DAT").c_str(), 4321, 4322), 0);
  }
  dos.close(static_cast<std::uint16_t>(dos.create("NEW.DAT").value));
  const Dos::Move move[] = {{"NEW.DAT", "OLD.DAT"}};
  ASSERT_TRUE(dos.replace(move).ok());
  struct stat info {};
  ASSERT_EQ(::stat((dir / "OLD.DAT").c_str(), &info), 0);
  // The mask strips the file type bits that st_mode also holds. The size of 0 on the next line
  // shows that the contents are NEW.DAT's, since OLD.DAT had one byte.
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(info.st_size, 0);
  if (may_give_away) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
}

TEST_F(DosFixture, AFolderWithoutWritePermissionTakesNoNewFile) {
  dir.write("OLD.DAT", {1});
  dir.write("NEW.DAT", {2});
  // Creating, erasing and renaming change the folder's list of names and so need write permission
  // on the folder. Emptying OLD.DAT changes just the file, which is why that create still
  // succeeds.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::string unique;
  const Dos::Move move[] = {{"NEW.DAT", "OLD.DAT"}};
  EXPECT_EQ(dos.create("FRESH.DAT").error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.create_unique("", unique).error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.erase("OLD.DAT").error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.replace(move).error, dos_error::kAccessDenied);
  EXPECT_TRUE(dos.create("OLD.DAT").ok()) << "a file that is there may still be emptied";
  // Write permission has to come back before the test ends, as the host will not remove names from
  // a folder without it.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_FALSE(dir.exists("FRESH.DAT"));
  // The refused replace must leave its source where it was.
  EXPECT_TRUE(dir.exists("NEW.DAT"));
}

TEST_F(DosFixture, UniqueNamesAreNewFiles) {
  std::string first;
  std::string second;
  const DosResult a = dos.create_unique("", first);
  const DosResult b = dos.create_unique("", second);
  ASSERT_TRUE(a.ok() && b.ok());
  // Both files are still open at this point, and the names come back through the second argument,
  // which the caller needs for a later replace.
  EXPECT_NE(first, second);
  EXPECT_TRUE(Dos::is_dos_name(first)) << first;
  EXPECT_TRUE(dir.exists(first));
  EXPECT_TRUE(dir.exists(second));
}

TEST_F(DosFixture, TheScratchDriveIsAPrivateFolderThatGoesWithTheMachine) {
  std::filesystem::path folder;
  {
    // The inner scope ends this machine's life before the last check, which expects its scratch
    // folder to be gone by then. The fixture's machine works on the same current directory but
    // stays out of this test.
    Machine own(MachineConfig{dir.path(), {}, 512, {}});
    const DosResult f = own.dos().create("t:SCRATCH.$$$");
    ASSERT_TRUE(f.ok());
    const std::array<std::uint8_t, 2> bytes{5, 6};
    own.dos().write(static_cast<std::uint16_t>(f.value), bytes);
    own.dos().close(static_cast<std::uint16_t>(f.value));
    // The file was made as t:SCRATCH and is opened as T:scratch, so neither the drive letter nor
    // the name depends on case.
    const DosResult back = own.dos().open("T:scratch.$$$", OpenMode::kRead);
    ASSERT_TRUE(back.ok());
    std::array<std::uint8_t, 4> buf{};
    EXPECT_EQ(own.dos().read(static_cast<std::uint16_t>(back.value), buf).value, 2u);
    EXPECT_FALSE(dir.exists("SCRATCH.$$$")) << "not in the current directory";
    // The folder's path is found by searching the host's temporary directory for a subfolder that
    // holds the file. The error_code form of exists returns false for a folder it may not look
    // into, where the other form would throw.
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
      std::error_code unreadable;  // another user's private folder
      if (fs::exists(entry.path() / "SCRATCH.$$$", unreadable)) folder = entry.path();
    }
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << "private";
    EXPECT_EQ(own.dos().create("X:SCRATCH.$$$").error, dos_error::kPathNotFound);
    const Dos::Move across[] = {{"T:SCRATCH.$$$", "SCRATCH.$$$"}};
    // Drive T: and the current directory count as different devices, so a replace from one to the
    // other is refused instead of being turned into a copy.
    EXPECT_EQ(own.dos().replace(across).error, dos_error::kNotSameDevice);
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DosFixture, FifteenFilesOpenAtOnce) {
  dir.write("ONE.DAT", {1});
  std::vector<std::uint16_t> handles;
  for (std::size_t i = 0; i < Dos::kMaxOpenFiles; ++i) {
    const DosResult f = dos.open("ONE.DAT", OpenMode::kRead);
    ASSERT_TRUE(f.ok()) << "file " << i + 1;
    handles.push_back(static_cast<std::uint16_t>(f.value));
  }
  EXPECT_EQ(handles.size(), 15u);
  EXPECT_EQ(dos.open("ONE.DAT", OpenMode::kRead).error, dos_error::kTooManyOpenFiles);
  // Create has to secure a handle before it empties the file. In the other order a full handle
  // table would cost the program its data.
  EXPECT_EQ(dos.create("ONE.DAT").error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(dir.read("ONE.DAT"), std::vector<std::uint8_t>{1}) << "a create that found no handle empties nothing";
  dos.close(handles[3]);
  // Just one handle is free after the close, so the new open has to return that very number.
  EXPECT_EQ(dos.open("ONE.DAT", OpenMode::kRead).value, handles[3]) << "a closed handle is handed out again";
}

TEST(Dos, StandardErrorLinesEndWithLineFeed) {
  // Each string in writes is one call. The host callback can only append, so a CR that ends a
  // write has to be held back until the next byte is known: LF swallows it, as in "split", and
  // anything else lets it through, as in "a lone".
  struct Case {
    std::vector<std::string> writes;
    std::string host;
  };
  const Case cases[] = {
      {{"one\r\n", "two\r\n"}, "one\ntwo\n"},
      {{"split\r", "\n"}, "split\n"},
      {{"a lone\r", "CR"}, "a lone\rCR"},
      {{"plain\n"}, "plain\n"},
  };
  for (const Case& c : cases) {
    std::string host;
    MachineConfig config;
    // The callback keeps a reference to host, which is declared before the machine and so outlives
    // it.
    config.standard_error = [&host](std::string_view t) { host += t; };
    Machine machine(std::move(config));
    for (const std::string& w : c.writes) {
      machine.dos().write(Dos::kStandardError, std::span(reinterpret_cast<const std::uint8_t*>(w.data()), w.size()));
    }
    EXPECT_EQ(host, c.host);
  }
}

TEST(Dos, AllMovesOfAReplaceAreOneService) {
  testing::TempDir dir;
  Machine machine(MachineConfig{dir.path(), {}, 512, {}});
  int safe_points = 0;
  // A second Dos on the same processor, screen and folder, built directly so that the test can
  // pass in its own safe-point callback and count the calls.
  Dos dos(machine.cpu(), machine.text_screen(), dir.path(), [&] { ++safe_points; }, {});
  dir.write("A.NEW", {1});
  dir.write("B.NEW", {2});
  dir.write("B.OLD", {0});
  // The first move has no file at its target, the second overwrites one and the third has no
  // source. The moves run in order and stop at the failure, giving a value of 2 together with an
  // error, and the two finished moves are not undone.
  const Dos::Move moves[] = {{"A.NEW", "A.OLD"}, {"B.NEW", "B.OLD"}, {"C.NEW", "C.OLD"}};
  const DosResult r = dos.replace(moves);
  EXPECT_EQ(safe_points, 1);
  EXPECT_EQ(r.value, 2u) << "moves done before the first that failed";
  EXPECT_EQ(r.error, dos_error::kFileNotFound);
  EXPECT_EQ(dir.read("A.OLD"), std::vector<std::uint8_t>{1});
  EXPECT_EQ(dir.read("B.OLD"), std::vector<std::uint8_t>{2});
}

// A DOS whose host fails to read the folder (an I/O error of the disk).
class UnreadableFolderDos : public Dos {
 public:
  UnreadableFolderDos(Machine& machine, const fs::path& dir)
      : Dos(machine.cpu(), machine.text_screen(), dir, [] {}, {}) {}

 protected:
  std::uint16_t list_folder(const fs::path&, std::vector<std::string>&) const override { return dos_error::kReadFault; }
};

TEST_F(DosFixture, AFolderThatCannotBeReadIsADosErrorOfEveryService) {
  dir.write("A.DAT", {1});
  // A.DAT exists and the real folder is readable, so a service that skipped list_folder would
  // succeed here and fail the test.
  UnreadableFolderDos failing(machine, dir.path());
  std::string unique;
  const Dos::Move move[] = {{"A.DAT", "B.DAT"}};
  EXPECT_EQ(failing.open("A.DAT", OpenMode::kRead).error, dos_error::kReadFault);
  EXPECT_EQ(failing.create("A.DAT").error, dos_error::kReadFault);
  EXPECT_EQ(failing.create_unique("", unique).error, dos_error::kReadFault);
  EXPECT_EQ(failing.erase("A.DAT").error, dos_error::kReadFault);
  EXPECT_EQ(failing.replace(move).error, dos_error::kReadFault);
  // The failed create must not have emptied the file on its way to the error.
  EXPECT_EQ(dir.read("A.DAT"), std::vector<std::uint8_t>{1});
  EXPECT_FALSE(dir.exists("B.DAT"));
}

TEST(Dos, TheProgramsOwnScratchFileIsEachMachinesOwn) {
  testing::TempDir dir;
  Machine first(MachineConfig{dir.path(), {"C:\\GAMES\\GAMEOVER.EXE"}, 512, {}});
  Machine second(MachineConfig{dir.path(), {"C:\\GAMES\\GAMEOVER.EXE"}, 512, {}});
  // ASSERT_TRUE leaves just this lambda when it fails, not the test, and it needs a function that
  // returns void.
  const auto write_one = [](Dos& dos, const char* name, std::uint8_t byte) {
    const DosResult file = dos.create(name);
    ASSERT_TRUE(file.ok()) << name;
    const std::array<std::uint8_t, 1> bytes{byte};
    dos.write(static_cast<std::uint16_t>(file.value), bytes);
    dos.close(static_cast<std::uint16_t>(file.value));
  };
  const auto read_one = [](Dos& dos, const char* name) {
    const DosResult file = dos.open(name, OpenMode::kRead);
    std::array<std::uint8_t, 1> bytes{};
    dos.read(static_cast<std::uint16_t>(file.value), bytes);
    dos.close(static_cast<std::uint16_t>(file.value));
    return bytes[0];
  };
  // The first machine writes 1 and then the second writes 2 under the same name. In a shared file
  // the 2 wins; in GAMEOVER.$$$, named after the program GAMEOVER.EXE, each machine finds its own
  // byte again.
  for (const char* name : {"GAMEOVER.$$$", "SHARED.$$$"}) {
    write_one(first.dos(), name, 1);
    write_one(second.dos(), name, 2);
  }
  EXPECT_EQ(read_one(first.dos(), "gameover.$$$"), 1) << "the name the program uses, in a place of the run's own";
  EXPECT_EQ(read_one(second.dos(), "GAMEOVER.$$$"), 2);
  EXPECT_FALSE(dir.exists("GAMEOVER.$$$"));
  EXPECT_EQ(read_one(first.dos(), "SHARED.$$$"), 2) << "every other name is the folder's";
}

TEST_F(DosFixture, OpensOnlyPlainFiles) {
  // An ordinary open of a FIFO for reading waits until a writer turns up, so the kind of file must
  // be settled without such an open, or the test would hang.
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.DAT").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "SUB");
  for (const char* name : {"PIPE.DAT", "SUB"}) {
    for (const OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite}) {
      EXPECT_EQ(dos.open(name, mode).error, dos_error::kAccessDenied) << name << " mode " << static_cast<int>(mode);
    }
  }
}

TEST_F(DosFixture, SeekAndWrite) {
  const auto h = static_cast<std::uint16_t>(dos.create("NEW.DAT").value);
  const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  EXPECT_EQ(dos.write(h, bytes).value, 4u);
  // The write leaves the position at 4, and 2 back from there is 2. Seeking on to 10 does not
  // lengthen the file, which still has 4 bytes at the end of the test.
  EXPECT_EQ(dos.seek(h, -2, SeekOrigin::kCurrent).value, 2u);
  EXPECT_EQ(dos.seek(h, 10, SeekOrigin::kStart).value, 10u) << "beyond the end is allowed";
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(dos.read(h, buf).value, 0u);
  dos.close(h);
  const Dos::Move move[] = {{"NEW.DAT", "OLD.DAT"}};
  EXPECT_TRUE(dos.replace(move).ok());
  EXPECT_FALSE(dir.exists("NEW.DAT"));
  EXPECT_EQ(dir.read("OLD.DAT"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(DosFixture, VectorsThroughInt21) {
  Registers r;
  // Function 25h sets the vector whose number is in AL, here 08h, from DS:DX. Function 35h returns
  // it in ES:BX.
  r.ax = 0x2508;
  r.ds = 0x1234;
  r.dx = 0x5678;
  machine.int86(0x21, r);
  // Clearing the registers makes sure that the values checked below come from the second call and
  // are not left over from the first.
  r = {};
  r.ax = 0x3508;
  machine.int86(0x21, r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
}

}  // namespace
}  // namespace trelk
