/*
 * Opens members of a packed bank on a machine whose program folder is a temporary directory, and
 * checks the bytes, flags and fatal messages that come back. A test first puts trelk.-0 into the
 * folder, then opens a member; opening unpacks it into a temporary file, on which reads, skips and
 * seeks work until it is closed or another member is opened. The fixture looks for that file
 * through the machine's DOS calls, because the host folder does not show it.
 */
#include "bank/bank_reader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>

#include "app/unit_stack.h"
#include "bank/bank_format.h"
#include "support/bank_builder.h"
#include "support/message_end.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using testing::Member;

// The low byte of i * 31 repeats after 256 bytes; i >> 7 stretches that to 32768, so data
// misplaced by 256 bytes is noticed: byte 0 is 0, byte 256 is 2.
std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 7));
  return v;
}

// The order of the members matters: the machine takes the folder's path, the units take the
// machine and the settings, and the reader is a reference into the units.
struct BankFixture : ::testing::Test {
  testing::TempDir dir;
  Machine machine{MachineConfig{dir.path(), {"C:\\GAMES\\TRELK\\GAMEOVER.EXE"}, 512, {}}};
  SettingsRecord settings;
  UnitStack units{machine, settings};
  BankReader& reader = units.bank;

  void SetUp() override { reader.BankInit(); }
  void write_bank(const std::vector<Member>& members) { dir.write("trelk.-0", testing::bank_bytes(members)); }
  // Reads on from the current position until the flag is up. The chunk is added before the flag is
  // tested, because the read that takes the last byte returns data and raises the flag at once.
  std::vector<std::uint8_t> read_all() {
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 1000> chunk{};
    for (;;) {
      const std::uint16_t n = reader.BankRead(chunk);
      out.insert(out.end(), chunk.begin(), chunk.begin() + n);
      if (reader.BankEof) return out;
    }
  }
  // The temporary file's size as the program sees it, or nothing when it is not there.
  std::optional<std::uint32_t> temp_file_size() {
    Dos& dos = machine.dos();
    const DosResult file = dos.open(reader.temp_file_name(), OpenMode::kRead);
    if (!file.ok()) return std::nullopt;
    const DosResult end = dos.seek(static_cast<std::uint16_t>(file.value), 0, SeekOrigin::kEnd);
    dos.close(static_cast<std::uint16_t>(file.value));
    return end.value;
  }
  // Whether opening `name` ends the program with 255 and the fatal-error screen's line `line`.
  ::testing::AssertionResult ends_fatally(std::string_view name, std::string_view line) {
    return testing::ends_with_message(
        machine, [&] { reader.BankOpen(name); }, 255, line, 2);
  }
};

TEST_F(BankFixture, FindsMembersInAnyCaseFirstMatchWins) {
  // The name asked for is put in capitals while stored names are compared as they are, so the
  // first entry is passed over and the earlier of the two others is taken.
  write_bank({{"gover.pcx", {9}}, {"GOVER.PCX", {1, 2, 3}}, {"GOVER.PCX", {4}}});
  reader.BankOpen("gover.pcx");
  EXPECT_EQ(reader.BankSize, 3);
  EXPECT_EQ(read_all(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(reader.temp_file_name(), "GAMEOVER.$$$");
  EXPECT_TRUE(temp_file_size().has_value()) << "there for the run";
  EXPECT_FALSE(dir.exists("GAMEOVER.$$$")) << "and the run's own, not in the folder";
  reader.BankClose();
  EXPECT_FALSE(temp_file_size().has_value());
}

TEST_F(BankFixture, MissingBankOrMemberIsFatal) {
  EXPECT_TRUE(ends_fatally("stars.pcx", "  Aborted: (255) trelk.-0 bank does not exist. (2)"));
  write_bank({{"gover.pcx", {1}}});
  EXPECT_TRUE(ends_fatally("gover.pcx", "  Aborted: (255) File not found in bank: GOVER.PCX"));
}

TEST_F(BankFixture, EmptyBankHasNoMembers) {
  dir.write("trelk.-0", {});
  EXPECT_TRUE(ends_fatally("top5.bbk", "  Aborted: (255) File not found in bank: TOP5.BBK"));
}

TEST_F(BankFixture, ReadSetsEofAtTheLastByte) {
  write_bank({{"A.DAT", counting(8)}});
  reader.BankOpen("a.dat");
  std::array<std::uint8_t, 8> buf{};
  EXPECT_EQ(reader.BankRead(std::span(buf).first(4)), 4);
  EXPECT_EQ(reader.BankEof, 0);
  // Of eight bytes four are read, so this goes back to 0 and the next read takes them all and
  // raises the flag. The later skip back to 4 leaves it raised although four bytes remain.
  reader.BankSkip(-4);
  EXPECT_EQ(reader.BankEof, 0) << "a skip leaves the flag alone";
  EXPECT_EQ(reader.BankRead(buf), 8);
  EXPECT_EQ(reader.BankEof, 1);
  reader.BankSkip(-4);
  EXPECT_EQ(reader.BankEof, 1);
  EXPECT_EQ(reader.BankRead(std::span(buf).first(4)), 4);
  EXPECT_EQ(reader.BankRead(buf), 0);
  EXPECT_EQ(reader.BankEof, 1);
  reader.BankSeek(100);
  EXPECT_EQ(reader.BankRead(buf), 0);
  EXPECT_EQ(reader.BankEof, 1);
  reader.BankSeek(2);
  EXPECT_EQ(reader.BankRead(std::span(buf).first(1)), 1);
  EXPECT_EQ(buf[0], counting(8)[2]);
}

TEST_F(BankFixture, EmptyAndLargeMembers) {
  const auto big = counting(200'000);
  write_bank({{"EMPTY.DAT", {}}, {"BIG.DAT", big}});
  reader.BankOpen("EMPTY.DAT");
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(reader.BankRead(buf), 0);
  EXPECT_EQ(reader.BankEof, 1);
  reader.BankOpen("BIG.DAT");  // without a close: the handle is closed first
  EXPECT_EQ(reader.BankSize, 200'000);
  EXPECT_EQ(read_all(), big);
}

TEST_F(BankFixture, WorkAreaIsGivenBack) {
  write_bank({{"A.DAT", counting(100)}});
  const std::uint32_t before = machine.run_time().mem_avail();
  reader.BankOpen("A.DAT");
  // Measured while the member is still open, so the memory used for unpacking must come back from
  // BankOpen itself, not from BankClose.
  EXPECT_EQ(machine.run_time().mem_avail(), before);
}

TEST_F(BankFixture, DamagedMemberGivesWhatWasDecoded) {
  auto bank = testing::bank_bytes({{"A.DAT", counting(5000)}});
  bank.resize(bank.size() / 2);  // packed data cut short by the end of the bank
  dir.write("trelk.-0", bank);
  reader.BankOpen("A.DAT");
  // The size comes from the entry, which the cut leaves whole. A loop over a member must therefore
  // end on BankEof, since fewer bytes than BankSize may arrive.
  EXPECT_EQ(reader.BankSize, 5000);
  const auto got = read_all();
  EXPECT_LT(got.size(), 5000u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), counting(5000).begin()));
}

TEST_F(BankFixture, UnpackingStopsAtTheDeclaredSize) {
  const auto big = counting(300'000);
  struct Case {
    std::int32_t declared;
    std::size_t kept;
  };
  // The packed data unpacks to 300,000 bytes whatever the entry declares. Zero or less leaves an
  // empty file, yet BankSize hands a negative number on unchanged, so its users must expect one.
  for (const Case c : {Case{10, 10}, Case{0, 0}, Case{-5, 0}, Case{INT32_MIN, 0}}) {
    write_bank({{"A.DAT", big, c.declared}});
    reader.BankOpen("A.DAT");
    EXPECT_EQ(reader.BankSize, c.declared);
    EXPECT_EQ(temp_file_size(), c.kept) << c.declared;
    EXPECT_EQ(read_all(), std::vector<std::uint8_t>(big.begin(), big.begin() + static_cast<long>(c.kept)));
  }
}

TEST_F(BankFixture, HostileEntriesEndTheSearch) {
  // A negative packed size would send the search back to the same entry for ever.
  auto looping = bank::MakeBankEntry("LOOP.DAT", 0, 0);
  auto raw = bank::SerializeBankEntry(looping);
  // Bytes 18 to 21 are the packed size, low byte first: E6 FF FF FF is -26. With an entry of 26
  // bytes the next would be sought at 26 - 26 = 0. A name other than LOOP.DAT is asked for, so
  // that the search has to take that step.
  raw[18] = 0xE6;  // -26
  raw[19] = raw[20] = raw[21] = 0xFF;
  std::vector<std::uint8_t> bank(raw.begin(), raw.end());
  dir.write("trelk.-0", bank);
  EXPECT_TRUE(ends_fatally("X.DAT", "  Aborted: (255) File not found in bank: X.DAT"));
}

TEST_F(BankFixture, CutShortEntryEndsTheSearch) {
  auto bank = testing::bank_bytes({{"A.DAT", {1}}, {"B.DAT", {2}}});
  bank.resize(bank.size() - 5 - 16);  // B's entry lacks its sizes
  dir.write("trelk.-0", bank);
  EXPECT_TRUE(ends_fatally("B.DAT", "  Aborted: (255) File not found in bank: B.DAT"));
}

TEST_F(BankFixture, NeverWritesThroughALinkAtTheTemporaryName) {
  write_bank({{"A.DAT", counting(10)}});
  dir.write("victim", {1, 2, 3});
  fs::create_symlink(dir / "victim", dir / "GAMEOVER.$$$");
  reader.BankOpen("A.DAT");
  EXPECT_EQ(read_all(), counting(10));
  EXPECT_EQ(dir.read("victim"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(BankFixture, ABankInstalledAsALinkIsRead) {
  fs::create_directory(dir / "shared");
  dir.write("shared/data", testing::bank_bytes({{"A.DAT", counting(10)}}));
  fs::create_symlink(dir / "shared/data", dir / "trelk.-0");
  reader.BankOpen("A.DAT");
  EXPECT_EQ(read_all(), counting(10));
}

TEST_F(BankFixture, AFolderThatTakesNoFileStillTakesTheTemporaryFile) {
  write_bank({{"A.DAT", counting(3000)}, {"B.DAT", counting(10)}});
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  reader.BankOpen("A.DAT");
  EXPECT_EQ(read_all(), counting(3000));
  EXPECT_EQ(reader.temp_file_name(), "GAMEOVER.$$$") << "the name the program uses";
  EXPECT_FALSE(dir.exists("GAMEOVER.$$$"));
  reader.BankClose();
  EXPECT_EQ(machine.dos().open(reader.temp_file_name(), OpenMode::kRead).error, dos_error::kFileNotFound);
  reader.BankOpen("B.DAT");
  EXPECT_EQ(read_all(), counting(10));
  // Files cannot be removed from a folder without write permission on it, so it is given back
  // before the fixture's folder goes.
  fs::permissions(dir.path(), fs::perms::owner_all);
}

TEST_F(BankFixture, ATemporaryFileThatCannotBeWrittenWholeIsFatal) {
  write_bank({{"A.DAT", counting(50'000)}});
  // A file size limit stands in for a full disk: writes past it fail.
  const auto open_on_a_full_disk = [this] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 20,000 bytes returns an error instead of killing the
    // process. An ordinary process cannot raise a lowered hard limit again, which is why this runs
    // in the child started by EXPECT_EXIT.
    const rlimit limit{20'000, 20'000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto end =
        ends_fatally("A.DAT", "  Aborted: (255) The temporary file GAMEOVER.$$$ could not be written whole.");
    if (!end) std::fprintf(stderr, "%s\n", end.message());
    // The exit code is the child's verdict: 0 needs both the right message and no file left in the
    // folder. _Exit runs no destructors, so the fixture is not torn down in the child.
    std::_Exit(end && !dir.exists("GAMEOVER.$$$") ? 0 : 1);
  };
  EXPECT_EXIT(open_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BankFixture, ReadsIntoMachineMemory) {
  write_bank({{"A.DAT", counting(300)}});
  reader.BankOpen("A.DAT");
  const FarPtr block = machine.run_time().get_mem(300);
  EXPECT_EQ(reader.BankRead(block, 300), 300);
  const auto span = machine.memory().read_span(block, 300);
  EXPECT_EQ(std::vector<std::uint8_t>(span.begin(), span.end()), counting(300));
}

}  // namespace
}  // namespace trelk
