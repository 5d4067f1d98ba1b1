// Runs the trelkbank tool itself on files in a scratch folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bank/bank_format.h"
#include "formats/implode.h"
#include "formats/module_file.h"
#include "sample_data.h"
#include "support/bank_builder.h"
#include "support/fifo_reader.h"
#include "support/sound_rig.h"

namespace trelk::bank {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using trelk::testing::BankScan;
using trelk::testing::ScanBank;

// A path that cannot be opened gives an empty vector, not a failure: the iterator over a stream
// that failed to open equals the end at once.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The `{}` is a default-made iterator, which marks the end of the stream. The braces pick the
  // vector's iterator-pair constructor, since an iterator does not convert to a byte.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The folder must be there already, as an ofstream creates none. The
// stream closes on return, so a tool started afterwards reads the whole file.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own scratch folder and the means to run the tool in it. Tool() replaces
// stdout_ and stderr_ at each run, so a test must look at the output of one run before it starts
// the next.
class TrelkbankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the test program apart, and the test's name keeps the tests
    // of one run apart.
    root_ = fs::temp_directory_path() / ("trelkbank_" + std::to_string(getpid()) + "_" + info->name());
    // A folder left by an earlier run that had the same process id would otherwise lend its files
    // to this one.
    fs::remove_all(root_);
    fs::create_directories(root_ / "in");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the tool in the scratch folder; returns its exit code, keeps its error output.
  // With `piped`, the tool's standard input is a pipe that gives that file.
  int Tool(const std::string& args, const std::string& piped = "") {
    // `cat` runs after the `cd`, so `piped` is a path relative to the scratch folder. The shell
    // gives the exit status of the last command in a pipe, which is the tool's and not that of
    // `cat`.
    const std::string pipe = piped.empty() ? "" : "cat '" + piped + "' | ";
    const std::string command = "cd '" + root_.string() + "' && " + pipe + "'" TRELK_BIN_DIR "/trelkbank' " + args +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    const Bytes err = ReadBytes(root_ / "stderr.txt");
    stderr_.assign(err.begin(), err.end());
    const Bytes out = ReadBytes(root_ / "stdout.txt");
    stdout_.assign(out.begin(), out.end());
    // system() returns a wait status, not an exit code. A shell that did not end by exiting gives
    // -1, which no test expects, so it shows up as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Checks the bank, whose every member must unpack as its entry says; the
  // program's members it lacks make check end with 1 all the same.
  void ExpectSound(const std::string& bank, std::size_t members, const std::string& piped = "") {
    EXPECT_EQ(Tool("check " + bank, piped), 1);
    // The summary names the bank as it was given on the command line, so a piped bank appears as
    // /dev/stdin. The closing newline makes sure that nothing follows "all sound".
    EXPECT_NE(stdout_.find(bank + ": " + std::to_string(members) + " members, all sound\n"), std::string::npos)
        << stdout_;
    // Reports of members the program lacks go to standard output; standard error holds only a bank
    // or a member that cannot be read or unpacked.
    EXPECT_EQ(stderr_, "");
  }

  // The scratch folder, which is also the tool's working folder: relative paths in its arguments
  // start here.
  fs::path root_;
  std::string stdout_;
  std::string stderr_;
};

// Five files that differ in what they ask of the packer: a picture, short text, noise that hardly
// shrinks, nothing at all, and a long text. The round trip counts on there being five. Their names
// are in lower case, so the tool has to turn them into the upper case of the bank.
void FillFolder(const fs::path& dir) {
  WriteBytes(dir / "gover.pcx", testing::Picture(320, 200));
  WriteBytes(dir / "readme.txt", testing::Text(5000, 3));
  WriteBytes(dir / "noise.bin", testing::RandomBytes(3000, 4));
  WriteBytes(dir / "empty", {});
  WriteBytes(dir / "big.4md", testing::Text(90000, 5));
}

TEST_F(TrelkbankTest, CreateCheckAndExtractRoundTripAFolder) {
  FillFolder(root_ / "in");
  // Each pass writes over the bank of the pass before, so the bank that is left for the checks
  // after the loop is the one made with `--dict 2048`.
  for (const std::string options : {"", "--ascii --dict 1024", "--dict 2048"}) {
    // Without this, files extracted in an earlier pass could satisfy the comparison below even if
    // this pass wrote none.
    fs::remove_all(root_ / "out");
    ASSERT_EQ(Tool("create trelk.-0 in/* " + options), 0) << options << stderr_;
    ExpectSound("trelk.-0", 5);
    ASSERT_EQ(Tool("list trelk.-0"), 0) << options << stderr_;
    EXPECT_NE(stdout_.find("GOVER.PCX"), std::string::npos) << stdout_;
    ASSERT_EQ(Tool("extract trelk.-0 -C out"), 0) << options << stderr_;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "in")) {
      const fs::path extracted = root_ / "out" / UpperDosName(entry.path().filename().string());
      EXPECT_EQ(ReadBytes(extracted), ReadBytes(entry.path())) << options << " " << extracted;
      ++files;
    }
    // Guards the loop itself: with an empty folder, no comparison would run and the test would
    // pass without having checked anything.
    EXPECT_EQ(files, 5u);
  }
  // The name is asked for in lower case and the file comes out under the member's upper-case name.
  // Only the named member may be written.
  ASSERT_EQ(Tool("extract trelk.-0 readme.txt -C one"), 0) << stderr_;
  EXPECT_TRUE(fs::exists(root_ / "one" / "README.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "one" / "GOVER.PCX"));
}

// None of the named files is created, only their folders, so each refusal must come from the name
// before the file is opened. Exit code 2 marks a wrong command line, as against 1 for data or
// files that fail.
TEST_F(TrelkbankTest, CreateRefusesNamesThatAreNotDosNames) {
  struct Row {
    std::string file;
    std::string complaint;
  };
  // longername.txt has 14 characters and longname9.txt has 13, both over the limit of 12.
  // name.text is short enough with 9, but its extension has four letters. The last row gives two
  // paths that become the same member name, A.TXT, once the folders are dropped and the case is
  // raised.
  const Row rows[] = {
      {"in/longername.txt", "longer than 12"},  {"in/longname9.txt", "longer than 12"},
      {"in/name.text", "not a DOS 8.3 name"},   {"in/'a b.txt'", "not a DOS 8.3 name"},
      {"in/two.dot.s", "not a DOS 8.3 name"},   {"in/plus+.txt", "not a DOS 8.3 name"},
      {"in/a.txt in/sub/A.TXT", "given twice"},
  };
  fs::create_directories(root_ / "in" / "sub");
  for (const Row& row : rows) {
    EXPECT_EQ(Tool("create bank.-0 " + row.file), 2) << row.file;
    EXPECT_NE(stderr_.find(row.complaint), std::string::npos) << row.file << ": " << stderr_;
    EXPECT_FALSE(fs::exists(root_ / "bank.-0")) << row.file;
  }
}

TEST_F(TrelkbankTest, CheckNamesTheDamagedMember) {
  FillFolder(root_ / "in");
  ASSERT_EQ(Tool("create trelk.-0 in/readme.txt in/noise.bin in/gover.pcx"), 0) << stderr_;
  Bytes bank = ReadBytes(root_ / "trelk.-0");
  const BankScan scan = ScanBank(bank);
  ASSERT_EQ(scan.members.size(), 3u);
  // The packed data follow the entry directly. Their first byte is the literal mode and the second
  // the dictionary size, where 4, 5 and 6 are valid; 7 is not.
  bank[scan.members[1].offset + kBankEntrySize + 1] = 7;  // dictionary byte of NOISE.BIN
  // Only the entry is changed here and the stream stays whole, so the member unpacks without
  // trouble and the fault shows only when the two sizes are compared.
  bank[scan.members[2].offset + 22] ^= 1;                 // unpacked size of GOVER.PCX
  WriteBytes(root_ / "trelk.-0", bank);
  EXPECT_EQ(Tool("check trelk.-0"), 1);
  // One run must name both damaged members and leave out the sound one. NOISE.BIN comes before
  // GOVER.PCX in the bank, so check has to go on after its first fault.
  EXPECT_EQ(stderr_.find("README.TXT"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("NOISE.BIN: dictionary size"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("GOVER.PCX: unpacks to 64000 bytes"), std::string::npos) << stderr_;

  // Leaves 10 bytes of the third entry, less than a whole one. Even list, which unpacks nothing,
  // has to report this.
  bank.resize(scan.members[2].offset + 10);  // last entry cut short
  WriteBytes(root_ / "trelk.-0", bank);
  EXPECT_EQ(Tool("list trelk.-0"), 1);
  EXPECT_NE(stderr_.find("cut short"), std::string::npos) << stderr_;
  EXPECT_EQ(Tool("check trelk.-0"), 1);
}

// The program reads the first member of a name; extract gives that one too.
TEST_F(TrelkbankTest, ExtractGivesTheFirstMemberOfEachName) {
  // The two contents differ, so the file that comes out tells which of the two A.TXT members was
  // read.
  const Bytes first{'o', 'n', 'e'};
  const Bytes second{'t', 'w', 'o'};
  WriteBytes(root_ / "twice.-0", trelk::testing::bank_bytes({{"A.TXT", first}, {"B.TXT", second}, {"A.TXT", second}}));
  // No names means every member. The last row asks for A.TXT twice in different case, which must
  // still succeed and give the first member.
  for (const std::string names : {"", "a.txt", "A.TXT b.txt a.txt"}) {
    fs::remove_all(root_ / "out");
    ASSERT_EQ(Tool("extract twice.-0 " + names + " -C out"), 0) << names << ": " << stderr_;
    EXPECT_EQ(ReadBytes(root_ / "out" / "A.TXT"), first) << names;
  }
}

TEST_F(TrelkbankTest, ExtractNeverWritesOutsideItsFolder) {
  const Bytes data{'x'};
  // The stream is whole and both sizes in the entry are right, so the name is the only thing the
  // tool can object to.
  const Bytes packed = Implode(data, {});
  for (const std::string name : {"../EVIL.TXT", "..", "A/B", "X\\Y", "/ETC/EVIL", "SP ACE.TXT", ".HIDDEN"}) {
    Bytes bank;
    const auto entry = SerializeBankEntry(MakeBankEntry(name, static_cast<std::int32_t>(packed.size()), 1));
    bank.insert(bank.end(), entry.begin(), entry.end());
    bank.insert(bank.end(), packed.begin(), packed.end());
    WriteBytes(root_ / "hostile.-0", bank);
    // The exit code is 1, not 2, because the bad name comes from the bank and not from the command
    // line. The target lies two levels down so that "../EVIL.TXT" would land in `out`, inside the
    // scratch folder, where the test can look for it.
    EXPECT_EQ(Tool("extract hostile.-0 -C out/deep"), 1) << name;
    EXPECT_NE(stderr_.find("not a DOS 8.3 name"), std::string::npos) << name << ": " << stderr_;
    EXPECT_FALSE(fs::exists(root_ / "out" / "EVIL.TXT")) << name;
    // The folder itself must not appear either: the names are judged before anything is created.
    EXPECT_FALSE(fs::exists(root_ / "out" / "deep")) << name;
  }
}

TEST_F(TrelkbankTest, ImplodeAndExplodeOneStream) {
  WriteBytes(root_ / "in" / "text", testing::Text(20000, 8));
  for (const std::string options : {"", "--ascii", "--dict 1024"}) {
    ASSERT_EQ(Tool("implode in/text packed " + options), 0) << stderr_;
    ASSERT_EQ(Tool("explode packed back"), 0) << stderr_;
    EXPECT_EQ(ReadBytes(root_ / "back"), ReadBytes(root_ / "in" / "text")) << options;
  }
  // `packed` is still the stream of the last pass, made with `--dict 1024`. The second byte gives
  // the dictionary as a power of two: 64 << 4 = 1024.
  EXPECT_EQ(ReadBytes(root_ / "packed")[1], 4);

  // The mode byte 0 is valid, so the reader gets as far as the second byte, 9, which stands for no
  // dictionary size.
  WriteBytes(root_ / "bad", {0x00, 0x09, 0x01, 0xFF});
  EXPECT_EQ(Tool("explode bad out"), 1);
  EXPECT_NE(stderr_.find("bad: dictionary size byte"), std::string::npos) << stderr_;
  Bytes cut = ReadBytes(root_ / "packed");
  // Half a stream has lost its end code, so the reader runs out of input instead of finishing.
  cut.resize(cut.size() / 2);
  WriteBytes(root_ / "cut", cut);
  EXPECT_EQ(Tool("explode cut out"), 1);
  EXPECT_NE(stderr_.find("cut: input ended"), std::string::npos) << stderr_;
  // Both failed runs were told to write `out`; a failure must leave no partly written file behind.
  EXPECT_FALSE(fs::exists(root_ / "out"));
  EXPECT_EQ(Tool("explode missing out"), 1);
  EXPECT_NE(stderr_.find("missing: cannot open"), std::string::npos) << stderr_;
}

TEST_F(TrelkbankTest, InputThatCannotBeReadIsBadData) {
  // On Linux a folder can be opened for reading and only the read itself fails. This therefore
  // tests the read error, with its message "cannot read", apart from the "cannot open" of a
  // missing file.
  fs::create_directories(root_ / "in" / "dir");
  for (const std::string args : {"create bank.-0 in/dir", "implode in/dir out", "explode in/dir out", "list in/dir"}) {
    EXPECT_EQ(Tool(args), 1) << args;
    EXPECT_NE(stderr_.find("in/dir: cannot read: Is a directory"), std::string::npos) << args << ": " << stderr_;
  }
}

// A bank of one member whose entry declares `declared` bytes for `data`.
Bytes OneMemberBank(const std::string& name, const Bytes& data, std::int32_t declared) {
  // The packed size in the entry is taken from the stream and so is right; only `declared` can
  // disagree with the data.
  const Bytes packed = Implode(data, {});
  const auto entry = SerializeBankEntry(MakeBankEntry(name, static_cast<std::int32_t>(packed.size()), declared));
  Bytes bank(entry.begin(), entry.end());
  bank.insert(bank.end(), packed.begin(), packed.end());
  return bank;
}

TEST_F(TrelkbankTest, UnpackingStopsAtTheDeclaredSize) {
  // 100000 equal bytes pack into a very short stream, while the entry admits only 10. The tool
  // must stop at the declared size and not write out all that the stream would give.
  WriteBytes(root_ / "big.-0", OneMemberBank("BIG.DAT", Bytes(100000, 'z'), 10));
  EXPECT_EQ(Tool("extract big.-0 -C out"), 1);
  EXPECT_NE(stderr_.find("BIG.DAT: unpacks past the 10 bytes its entry says"), std::string::npos) << stderr_;
  EXPECT_FALSE(fs::exists(root_ / "out" / "BIG.DAT"));
  // Here `out` does exist, unlike after a refused name, since the fault appears only while
  // unpacking. It must be empty: a scratch file left by the broken extraction would be counted.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "out"), fs::directory_iterator{}), 0) << "nothing beside";
  EXPECT_EQ(Tool("check big.-0"), 1);
  EXPECT_NE(stderr_.find("unpacks past the 10 bytes"), std::string::npos) << stderr_;
}

TEST_F(TrelkbankTest, BanksAreReadAsStreams) {
  FillFolder(root_ / "in");
  ASSERT_EQ(Tool("create trelk.-0 in/readme.txt in/empty"), 0) << stderr_;
  // A pipe cannot be read twice or sized: each command reads it once, front to back.
  EXPECT_EQ(Tool("list /dev/stdin", "trelk.-0"), 0) << stderr_;
  EXPECT_NE(stdout_.find("README.TXT"), std::string::npos) << stdout_;
  ExpectSound("/dev/stdin", 2, "trelk.-0");
  // Extract reads the bank twice (names first); a pipe says so and writes nothing.
  EXPECT_EQ(Tool("extract /dev/stdin -C piped", "trelk.-0"), 1);
  EXPECT_NE(stderr_.find("cannot be read a second time"), std::string::npos) << stderr_;
  EXPECT_FALSE(fs::exists(root_ / "piped"));
  // Endless zeros are entries of empty names whose data could be no stream.
  for (const std::string command : {"list", "check", "extract"}) {
    // /dev/zero has no end, so a command that first read its whole input would never return. Each
    // must give up at the first entry.
    EXPECT_EQ(Tool(command + " /dev/zero"), 1) << command;
    // The empty parentheses hold the entry's name, which is empty because its bytes are all zero.
    EXPECT_NE(stderr_.find("/dev/zero: entry at offset 0 (): packed size 0 is shorter than any stream"),
              std::string::npos)
        << command << ": " << stderr_;
  }
}

TEST_F(TrelkbankTest, OutputsAreNeverWrittenThroughLinks) {
  FillFolder(root_ / "in");
  ASSERT_EQ(Tool("create good.-0 in/readme.txt"), 0) << stderr_;
  ASSERT_EQ(Tool("implode in/readme.txt packed"), 0) << stderr_;
  // Content that none of the commands would write, so that a write through the link shows at once.
  const Bytes outside{'k', 'e', 'e', 'p'};
  struct Row {
    std::string command;
    std::string output;  // relative to the scratch folder
  };
  const Row rows[] = {
      {"extract good.-0 -C out", "out/README.TXT"},
      {"create made.-0 in/readme.txt", "made.-0"},
      {"implode in/readme.txt made.pk", "made.pk"},
      {"explode packed made.txt", "made.txt"},
  };
  for (const Row& row : rows) {
    fs::create_directories(root_ / "out");
    WriteBytes(root_ / "outside", outside);
    // The link can be created only where nothing lies yet. Removing a path that does not exist is
    // not an error.
    fs::remove(root_ / row.output);
    fs::create_symlink(root_ / "outside", root_ / row.output);
    EXPECT_EQ(Tool(row.command), 1) << row.command;
    EXPECT_NE(stderr_.find(row.output + ": is a symbolic link, not replaced"), std::string::npos)
        << row.command << ": " << stderr_;
    // The refusal alone is not enough: the link's target must also have kept its bytes.
    EXPECT_EQ(ReadBytes(root_ / "outside"), outside) << row.command;

    // A link where the old scratch name was is never followed either.
    fs::remove(root_ / row.output);
    // The output is now free and only the name with ".part" is a link. The command has to succeed
    // without using that link, so the file outside must stay as it was and the output must be a
    // regular file.
    fs::create_symlink(root_ / "outside", root_ / (row.output + ".part"));
    EXPECT_EQ(Tool(row.command), 0) << row.command << ": " << stderr_;
    EXPECT_EQ(ReadBytes(root_ / "outside"), outside) << row.command;
    EXPECT_FALSE(fs::is_symlink(root_ / row.output)) << row.command;
    // Removes the link itself, not the file it points to.
    fs::remove(root_ / (row.output + ".part"));
  }
}

TEST_F(TrelkbankTest, OutputsThatAreNotRegularFilesAreWrittenStraight) {
  // 3000 bytes fit into the buffer of a Linux pipe (64 KiB by default), so the tool can write them
  // all and end before the test takes them out.
  WriteBytes(root_ / "in" / "text", testing::Text(3000, 2));
  ASSERT_EQ(Tool("implode in/text packed"), 0) << stderr_;
  // The reading end must be open before the tool runs, because opening a FIFO to write waits until
  // there is a reader.
  const trelk::testing::FifoReader fifo(root_ / "fifo");
  ASSERT_TRUE(fifo.open());
  EXPECT_EQ(Tool("explode packed fifo"), 0) << stderr_;
  EXPECT_EQ(fifo.take(), ReadBytes(root_ / "in" / "text"));
  // Writing a new file and moving it over the name would deliver a regular file in place of the
  // FIFO; the FIFO must survive.
  EXPECT_TRUE(fifo.still_there());
  EXPECT_EQ(Tool("explode packed -"), 0) << stderr_;
  // With "-" the unpacked bytes go to standard output, so the tool may not print a word of its own
  // there.
  EXPECT_EQ(Bytes(stdout_.begin(), stdout_.end()), ReadBytes(root_ / "in" / "text"));

  // 0604 is a mode that a newly created file would not get under a usual umask. If it is still
  // there after the replacement, it was carried over from the old file.
  fs::permissions(root_ / "packed", fs::perms(0604));
  ASSERT_EQ(Tool("implode in/text packed --dict 1024"), 0) << stderr_;
  EXPECT_EQ(fs::status(root_ / "packed").permissions() & fs::perms::all, fs::perms(0604)) << "kept on replacing";
}

TEST_F(TrelkbankTest, CreateChoosesEachMembersLiteralMode) {
  WriteBytes(root_ / "in" / "text.txt", testing::Text(20000, 6));
  WriteBytes(root_ / "in" / "noise.bin", testing::RandomBytes(3000, 4));
  WriteBytes(root_ / "in" / "pic.pcx", testing::Picture(320, 200));
  struct Row {
    std::string options;
    std::uint8_t text, noise, picture;  // the literal mode byte of each member's stream
  };
  // Without an option, text gets the coded literals (1) while noise and the picture get plain ones
  // (0). Each of the two options forces one mode on all three members.
  for (const Row& row : {Row{"", 1, 0, 0}, Row{"--binary", 0, 0, 0}, Row{"--ascii", 1, 1, 1}}) {
    ASSERT_EQ(Tool("create bank.-0 in/text.txt in/noise.bin in/pic.pcx " + row.options), 0) << stderr_;
    const Bytes bank = ReadBytes(root_ / "bank.-0");
    const BankScan scan = ScanBank(bank);
    ASSERT_EQ(scan.members.size(), 3u) << row.options;
    EXPECT_EQ(scan.members[0].packed[0], row.text) << row.options;
    EXPECT_EQ(scan.members[1].packed[0], row.noise) << row.options;
    EXPECT_EQ(scan.members[2].packed[0], row.picture) << row.options;
    ExpectSound("bank.-0", 3);
  }
  // The two options contradict each other, so giving both is a wrong command line and not a case
  // of the last one winning.
  EXPECT_EQ(Tool("create bank.-0 in/text.txt --ascii --binary"), 2);
}

// Text with `nuls` of its bytes, at random places, made NUL.
Bytes TextWithNuls(std::size_t size, std::size_t nuls) {
  Bytes bytes = testing::Text(size, 8);
  // Shuffling the list of all positions and taking the first `nuls` gives distinct places, so
  // exactly that many bytes are overwritten; positions drawn one by one could repeat. `nuls` must
  // not exceed `size`. The fixed seed makes the bytes the same from run to run.
  std::vector<std::size_t> places(size);
  std::iota(places.begin(), places.end(), 0);
  std::shuffle(places.begin(), places.end(), std::mt19937{8});
  for (std::size_t i = 0; i < nuls; ++i) bytes[places[i]] = 0;
  return bytes;
}

TEST_F(TrelkbankTest, CreateTriesTheTextCodeOnlyWhereNineBytesInTenAreText) {
  struct Row {
    const char* file;
    std::size_t nuls;  // of 20000 bytes
    std::uint8_t mode;
  };
  // The limit for 20000 bytes is 2000 that are not text. With 2100 NULs 17900 bytes are left, 89.5
  // %, so the text code is not tried; with 1900 there are 18100, 90.5 %, and it is.
  const Row rows[] = {{"under", 2100, 0}, {"over", 1900, 1}};
  std::string files;
  for (const Row& row : rows) {
    WriteBytes(root_ / "in" / row.file, TextWithNuls(20000, row.nuls));
    files += std::string(" in/") + row.file;
    // Both pack smaller with the text code: only the share of text decides.
    ASSERT_EQ(Tool(std::string("implode in/") + row.file + " ascii.pk --ascii"), 0) << stderr_;
    ASSERT_EQ(Tool(std::string("implode in/") + row.file + " binary.pk --binary"), 0) << stderr_;
    // Checks what the test rests on. If the text code did not win on size for both files, mode 0
    // for "under" could come from the comparison of sizes and would say nothing about the share of
    // text.
    ASSERT_LT(fs::file_size(root_ / "ascii.pk"), fs::file_size(root_ / "binary.pk")) << row.file;
  }
  ASSERT_EQ(Tool("create bank.-0" + files), 0) << stderr_;
  const Bytes bank = ReadBytes(root_ / "bank.-0");
  const BankScan scan = ScanBank(bank);
  // Members stand in the order of the arguments, so member i belongs to row i.
  ASSERT_EQ(scan.members.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(scan.members[i].packed[0], rows[i].mode) << rows[i].file;
}

// A member of a scanned bank: its entry's name, its packed data.
std::vector<std::pair<std::string, Bytes>> MembersOf(const Bytes& bank) {
  // Names and data are copied, so the result can be kept after `bank` is gone; callers often pass
  // a temporary.
  std::vector<std::pair<std::string, Bytes>> members;
  for (const auto& m : ScanBank(bank).members)
    members.emplace_back(std::string{m.entry.Name()}, Bytes(m.packed.begin(), m.packed.end()));
  return members;
}

// Each edit changes its member and copies every other one as it stands.
TEST_F(TrelkbankTest, AddReplaceRemoveAndRenameChangeOneMember) {
  FillFolder(root_ / "in");
  WriteBytes(root_ / "in" / "other.txt", testing::Text(3000, 9));
  WriteBytes(root_ / "in" / "second.txt", testing::Text(4000, 10));
  ASSERT_EQ(Tool("create trelk.-0 in/readme.txt in/noise.bin in/gover.pcx"), 0) << stderr_;
  const auto before = MembersOf(ReadBytes(root_ / "trelk.-0"));
  struct Step {
    std::string args;
    std::vector<std::string> names;  // the members after it, in order
    std::string changed;             // the one whose data changed, if any
  };
  // The steps build on one another: each runs on the bank the one before it left, so NEW.TXT,
  // added first, appears in all the later lists.
  const Step steps[] = {
      {"add trelk.-0 new.txt in/other.txt", {"README.TXT", "NOISE.BIN", "GOVER.PCX", "NEW.TXT"}, "NEW.TXT"},
      {"replace trelk.-0 readme.txt in/second.txt", {"README.TXT", "NOISE.BIN", "GOVER.PCX", "NEW.TXT"}, "README.TXT"},
      {"rename trelk.-0 noise.bin static.bin", {"README.TXT", "STATIC.BIN", "GOVER.PCX", "NEW.TXT"}, ""},
      {"remove trelk.-0 GOVER.PCX", {"README.TXT", "STATIC.BIN", "NEW.TXT"}, ""},
  };
  auto last = before;
  for (const Step& step : steps) {
    ASSERT_EQ(Tool(step.args), 0) << step.args << ": " << stderr_;
    const auto now = MembersOf(ReadBytes(root_ / "trelk.-0"));
    std::vector<std::string> names;
    for (const auto& [name, packed] : now) names.push_back(name);
    EXPECT_EQ(names, step.names) << step.args;
    for (const auto& member : now) {
      // Looks for the same packed data in the bank before the step, whatever the name. Data that
      // are not found are new, and only the member in `changed` may have such data. STATIC.BIN is
      // found through the data of NOISE.BIN, which shows that a rename does not pack again.
      const auto was = std::find_if(last.begin(), last.end(), [&](const auto& m) { return m.second == member.second; });
      EXPECT_EQ(was == last.end(), member.first == step.changed) << step.args << ": " << member.first;
    }
    last = now;
    ExpectSound("trelk.-0", step.names.size());
  }
  ASSERT_EQ(Tool("extract trelk.-0 -C out"), 0) << stderr_;
  EXPECT_EQ(ReadBytes(root_ / "out" / "README.TXT"), ReadBytes(root_ / "in" / "second.txt"));
  EXPECT_EQ(ReadBytes(root_ / "out" / "STATIC.BIN"), ReadBytes(root_ / "in" / "noise.bin"));
  EXPECT_EQ(ReadBytes(root_ / "out" / "NEW.TXT"), ReadBytes(root_ / "in" / "other.txt"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "GOVER.PCX"));
  // The five are `in`, `out`, trelk.-0, stdout.txt and stderr.txt; a scratch file of any edit
  // would make six.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator{}), 5)
      << "nothing left beside the bank";
}

TEST_F(TrelkbankTest, AddAndReplaceTakeThePackingOptionsOfCreate) {
  WriteBytes(root_ / "in" / "text.txt", testing::Text(20000, 6));
  ASSERT_EQ(Tool("create trelk.-0 in/text.txt"), 0) << stderr_;
  struct Row {
    std::string args;
    std::uint8_t mode, dictionary;  // the stream's first two bytes
  };
  // The second row gives no options and must get the defaults, mode 1 for this text and dictionary
  // byte 6, although the member it replaces was packed with 0 and 4. An edit thus does not inherit
  // the old stream's settings.
  const Row rows[] = {{"replace trelk.-0 text.txt in/text.txt --binary --dict 1024", 0, 4},
                      {"replace trelk.-0 text.txt in/text.txt", 1, 6},
                      {"add trelk.-0 more.txt in/text.txt --ascii --dict 2048", 1, 5}};
  for (const Row& row : rows) {
    ASSERT_EQ(Tool(row.args), 0) << row.args << ": " << stderr_;
    const auto members = MembersOf(ReadBytes(root_ / "trelk.-0"));
    // The last member is the edited one in every row: the bank has a single member until the third
    // row, and add puts the new one at the end.
    EXPECT_EQ(members.back().second[0], row.mode) << row.args;
    EXPECT_EQ(members.back().second[1], row.dictionary) << row.args;
  }
  // remove packs nothing, so a packing option is a wrong command line there.
  EXPECT_EQ(Tool("remove trelk.-0 text.txt --dict 1024"), 2);
}

// The program reads the first member of a name: replace changes that one;
// remove and rename take every member of the name, so no later one comes to light.
TEST_F(TrelkbankTest, EditsOfANameTheBankHoldsTwice) {
  const Bytes one{'o', 'n', 'e'};
  const Bytes two{'t', 'w', 'o'};
  WriteBytes(root_ / "in" / "three", {'3'});
  struct Row {
    std::string args;
    std::vector<std::string> names;
    std::string first_a;  // what the program reads under A.TXT (or C.TXT after the rename)
  };
  // The second A.TXT holds "two". If remove took only the first, that content would become what
  // the program reads; if rename did, the old name would still be found.
  const Row rows[] = {
      {"replace twice.-0 a.txt in/three", {"A.TXT", "B.TXT", "A.TXT"}, "3"},
      {"remove twice.-0 a.txt", {"B.TXT"}, ""},
      {"rename twice.-0 a.txt c.txt", {"C.TXT", "B.TXT", "C.TXT"}, "one"},
  };
  for (const Row& row : rows) {
    // Built anew for each row, since the edit before has changed it.
    WriteBytes(root_ / "twice.-0", trelk::testing::bank_bytes({{"A.TXT", one}, {"B.TXT", two}, {"A.TXT", two}}));
    ASSERT_EQ(Tool(row.args), 0) << row.args << ": " << stderr_;
    std::vector<std::string> names;
    for (const auto& [name, packed] : MembersOf(ReadBytes(root_ / "twice.-0"))) names.push_back(name);
    EXPECT_EQ(names, row.names) << row.args;
    // After the removal there is no member of that name left to read.
    if (row.first_a.empty()) continue;
    fs::remove_all(root_ / "out");
    ASSERT_EQ(Tool("extract twice.-0 -C out"), 0) << stderr_;
    const Bytes read = ReadBytes(root_ / "out" / row.names[0]);
    EXPECT_EQ(std::string(read.begin(), read.end()), row.first_a) << row.args;
  }
}

// A refused edit leaves the bank as it was and nothing beside it.
TEST_F(TrelkbankTest, EditsThatCannotBeMadeLeaveTheBank) {
  FillFolder(root_ / "in");
  ASSERT_EQ(Tool("create trelk.-0 in/readme.txt in/noise.bin"), 0) << stderr_;
  Bytes cut = ReadBytes(root_ / "trelk.-0");
  // The last member, NOISE.BIN, now has 5 bytes fewer than its entry says. Removing that very
  // member must still be refused.
  cut.resize(cut.size() - 5);
  WriteBytes(root_ / "cut.-0", cut);
  // The link leads to trelk.-0, so the comparison of that bank below also shows that nothing was
  // written through the link.
  fs::create_symlink(root_ / "trelk.-0", root_ / "link.-0");
  struct Row {
    std::string args;
    int exit_code;
    std::string says;
  };
  // Exit code 2 goes to names that could never be a member's, which can be told from the command
  // line alone. The rest depends on what the bank or the files hold and gives 1.
  const Row rows[] = {
      {"add trelk.-0 readme.txt in/empty", 1, "trelk.-0: already has a member README.TXT (replace it)"},
      {"replace trelk.-0 gover.pcx in/gover.pcx", 1, "trelk.-0: no member GOVER.PCX"},
      {"remove trelk.-0 gover.pcx", 1, "trelk.-0: no member GOVER.PCX"},
      {"rename trelk.-0 gover.pcx x.pcx", 1, "trelk.-0: no member GOVER.PCX"},
      {"rename trelk.-0 readme.txt noise.bin", 1, "trelk.-0: already has a member NOISE.BIN"},
      {"rename trelk.-0 readme.txt longername.txt", 2, "member name LONGERNAME.TXT is longer than 12 characters"},
      {"add trelk.-0 a+b.txt in/empty", 2, "A+B.TXT is not a DOS 8.3 name"},
      {"add trelk.-0 new.txt in/missing", 1, "in/missing: cannot open"},
      {"add missing.-0 new.txt in/empty", 1, "missing.-0: cannot open"},
      {"remove cut.-0 noise.bin", 1, "cut.-0: entry at offset"},
      {"replace link.-0 readme.txt in/empty", 1, "link.-0: is a symbolic link, not replaced"},
      {"add /dev/null new.txt in/empty", 1, "/dev/null: not a file, so it cannot be rewritten"},
  };
  const Bytes bank = ReadBytes(root_ / "trelk.-0");
  for (const Row& row : rows) {
    EXPECT_EQ(Tool(row.args), row.exit_code) << row.args;
    EXPECT_NE(stderr_.find(row.says), std::string::npos) << row.args << ": " << stderr_;
    EXPECT_EQ(ReadBytes(root_ / "trelk.-0"), bank) << row.args;
    EXPECT_EQ(ReadBytes(root_ / "cut.-0"), cut) << row.args;
    // The six are `in`, trelk.-0, cut.-0, link.-0, stdout.txt and stderr.txt. The count also
    // catches a missing.-0 created by the add that should have failed.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator{}), 6) << row.args;
  }
}

// The records of a sprite bank or frame set, each with its header.
std::vector<Bytes> RecordsOf(const Bytes& file) {
  std::vector<Bytes> records;
  // Each record starts with its width and height, two bytes each, low byte first, and one byte per
  // pixel follows. A header of 12, 0, 18, 0 gives 4 + 12 * 18 = 220 bytes. The file must consist
  // of whole records; fewer than 4 bytes at the end are ignored. A record without pixels still
  // counts its 4 header bytes, so the loop moves on.
  for (std::size_t at = 0; at + 4 <= file.size();) {
    const std::size_t size =
        4 + std::size_t(file[at] | file[at + 1] << 8) * std::size_t(file[at + 2] | file[at + 3] << 8);
    records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  return records;
}

// Undoes RecordsOf. The format has no count or index, so records can be dropped or swapped without
// changing anything else.
Bytes Joined(const std::vector<Bytes>& records) {
  Bytes file;
  for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
  return file;
}

Bytes Solid(std::uint8_t width, std::uint8_t height) {
  Bytes record{width, 0, height, 0};
  // resize() fills only the bytes it adds, so the header stays and every pixel becomes 7.
  record.resize(4 + std::size_t{width} * height, 7);
  return record;
}

// The demo's members, each fault made in one of them: check says what the
// program will show and names the fault; only an error gives exit code 1.
TEST_F(TrelkbankTest, CheckSaysWhatTheProgramShowsOfEachMemberAndNamesEachFault) {
  // Writes the demo's separate members to demo/art and its finished bank to demo/trelk.-0. The
  // members in `art` are only read from here on.
  ASSERT_EQ(std::system(("'" TRELK_BIN_DIR "/trelkdemo' '" + (root_ / "demo").string() + "' >/dev/null").c_str()), 0);
  const fs::path art = root_ / "demo" / "art";
  // Reads the untouched member from `art` and writes the changed one to `in`, so faults never add
  // up from case to case.
  const auto edit = [&](const char* name, const std::function<void(Bytes&)>& change) {
    Bytes file = ReadBytes(art / name);
    change(file);
    WriteBytes(root_ / "in" / name, file);
  };
  const auto records = [&](const char* name, const std::function<void(std::vector<Bytes>&)>& change) {
    edit(name, [&](Bytes& file) {
      std::vector<Bytes> r = RecordsOf(file);
      change(r);
      file = Joined(r);
    });
  };
  modfile::Module long_song = trelk::testing::module_of({});
  long_song.samples[0].data.assign(64, 16);
  // A module stores patterns up to the highest number in its order list, so 69 makes 70 of them, 0
  // to 69. The player's 63 are 0 to 62, which leaves 63 to 69 in the warning.
  long_song.order[0] = 69;
  struct Case {
    const char* what;
    std::function<void()> fault;
    int exit_code;
    std::string says;
  };
  // Some expected numbers can be worked out. A sprite of 255x30 at 98 % is 249 by 29 whole pixels,
  // so from (36, 15) it reaches (285, 44). Frames are numbered by character code, so 'y' (121)
  // needs 122 of them; with 100 the codes end at 99, which keeps 'E' and 'a' of the prompt but
  // loses n, t, e, r, y, o, u and m, each named once.
  const Case cases[] = {
      {"size fields of 0x0, as convert writes them",
       [&] { edit("GOVER.PCX", [](Bytes& f) { std::fill_n(f.begin() + 12, 4, 0); }); }, 1,
       "GOVER.PCX: error: its size fields (bytes 12 to 15) say 0x0 (its window, bytes 4 to 11, says 320x200): the "
       "program shows a screen of colour 0\n"},
      {"a picture of 320x199", [&] { edit("STARS.PCX", [](Bytes& f) { f[14] = 199; }); }, 0,
       "STARS.PCX: warning: its size fields say 320x199 (its window, bytes 4 to 11, says 320x200), not 320x200: the "
       "rest of the screen stays colour 0\n"},
      {"three planes", [&] { edit("TERMINAL.PCX", [](Bytes& f) { f[65] = 3; }); }, 0,
       "TERMINAL.PCX: warning: its header says 8 bits a pixel in 3 planes: the program reads 8 bits in one plane, so "
       "it shows noise\n"},
      {"a missing member", [&] { fs::remove(root_ / "in" / "TRELK1.JFT"); }, 1,
       "TRELK1.JFT: error: missing: the program ends with \"File not found in bank: TRELK1.JFT\"\n"},
      {"a zoom picture too large", [&] { records("TOP5.BBK", [](auto& r) { r[36] = Solid(255, 30); }); }, 0,
       "TOP5.BBK: warning: sprite 36 (the upper zoom picture) is 255x30, too large for its place: at 98 % from (36, "
       "15) it reaches (285, 44), past the band of 320x40 that is shown, and is cut there\n"},
      {"sprites 37 and 38 missing", [&] { records("TOP5.BBK", [](auto& r) { r.resize(37); }); }, 0,
       "TOP5.BBK: warning: no sprite 37 (the lower zoom picture): the zoom shows nothing there\n"},
      {"a glyph taller than a row", [&] { records("TOP5.BBK", [](auto& r) { r[0] = Solid(12, 18); }); }, 0,
       "TOP5.BBK: warning: glyphs taller than the table's row of 17 pixels (the full stop 12 lower): A 18: the rows "
       "overlap\n"},
      {"no sprites", [&] { WriteBytes(root_ / "in" / "TOP5.BBK", {}); }, 1,
       "TOP5.BBK: error: no sprite is loaded: the zoom and the table show no picture and no letter\n"},
      {"frames of the prompt missing", [&] { records("TRELK1.JFT", [](auto& r) { r.resize(100); }); }, 0,
       "TRELK1.JFT: warning: no glyph for \"nteryoum\" (the set needs 122 frames for codes up to 'y'): the prompt "
       "leaves them out\n"},
      {"patterns the player cannot hold",
       [&] { WriteBytes(root_ / "in" / "HISCORE.4MD", modfile::Serialize(long_song, modfile::Form::kPacked)); }, 0,
       "HISCORE.4MD: warning: it stores 70 patterns, and the player holds 63: patterns 63 to 69 are not played as "
       "written\n"},
      {"a picture for music",
       [&] { fs::copy_file(art / "GOVER.PCX", root_ / "in" / "HISCORE.4MD", fs::copy_options::overwrite_existing); }, 1,
       "HISCORE.4MD: error: not a module: no signature at byte 1080"},
  };
  // The undamaged bank has to pass first, with exit code 0 and neither a warning nor an error, so
  // that whatever is reported below comes from the one fault made.
  ASSERT_EQ(Tool("check demo/trelk.-0"), 0) << stdout_;
  for (const std::string shows :
       {"demo/trelk.-0: 6 members, all sound\n", "GOVER.PCX: a picture of 320x200 in ",
        "STARS.PCX: a picture of 320x200 in ", "TERMINAL.PCX: a picture of 320x200 in ",
        "TOP5.BBK: 39 sprites, upper zoom picture 252x25, lower zoom picture 118x42\n",
        "TRELK1.JFT: 128 frames, the prompt \"Enter your name\" ", "HISCORE.4MD: a module of "}) {
    EXPECT_NE(stdout_.find(shows), std::string::npos) << shows << ": " << stdout_;
  }
  EXPECT_EQ(stdout_.find("warning"), std::string::npos) << stdout_;
  EXPECT_EQ(stdout_.find("error"), std::string::npos) << stdout_;
  for (const Case& c : cases) {
    // fs::copy fails on files that already exist, so the folder of the last case has to go first.
    // This also brings back a member that a case removed.
    fs::remove_all(root_ / "in");
    fs::copy(art, root_ / "in");
    c.fault();
    ASSERT_EQ(Tool("create trelk.-0 in/*"), 0) << c.what << ": " << stderr_;
    EXPECT_EQ(Tool("check trelk.-0"), c.exit_code) << c.what << ": " << stdout_;
    EXPECT_NE(stdout_.find(c.says), std::string::npos) << c.what << ": " << stdout_;
    // Faults in what a member contains are part of the report on standard output, unlike streams
    // that do not unpack.
    EXPECT_EQ(stderr_, "") << c.what;
  }
}

TEST_F(TrelkbankTest, BadUsageExitsWithTwo) {
  for (const auto& [args, says] : {std::pair{"frob x", "trelkbank: unknown command frob (the commands: create, list, "},
                                   std::pair{"list -x", "trelkbank: unknown option -x\n"}}) {
    EXPECT_EQ(Tool(args), 2) << args;
    // The message must be the very first thing printed, ahead of any usage text.
    EXPECT_TRUE(stderr_.starts_with(says)) << args << ": " << stderr_;
  }
  // These cover too few and too many arguments, a dictionary size that does not exist, and options
  // that are known but belong to another command, such as `-C` with create.
  for (const std::string args :
       {"", "frobnicate x", "create", "list", "list a b", "implode a", "implode a b --dict 300", "create b f -C dir",
        "explode a b --ascii", "extract", "check a --bogus"}) {
    EXPECT_EQ(Tool(args), 2) << args;
    EXPECT_NE(stderr_.find("usage:"), std::string::npos) << args;
  }
}

TEST_F(TrelkbankTest, HelpGoesToStandardOutputAndAnyNameAfterTheEndOfOptionsIsAFile) {
  for (const std::string args : {"--help", "-h", "create --help", "extract -h"}) {
    // Help that was asked for is a success and leaves standard error empty, while the same kind of
    // text after a mistake goes to standard error with exit code 2.
    EXPECT_EQ(Tool(args), 0) << args;
    EXPECT_NE(stdout_.find("Usage: trelkbank"), std::string::npos) << args;
    EXPECT_TRUE(stderr_.empty()) << args;
  }
  // Exit code 1 with "cannot open" shows that `-x` was taken as a file that is missing; read as an
  // option it would have given 2.
  EXPECT_EQ(Tool("list -- -x"), 1);
  EXPECT_NE(stderr_.find("-x: cannot open"), std::string::npos) << stderr_;
  EXPECT_EQ(Tool("list --dict"), 2) << "an option, not a bank";
}

}  // namespace
}  // namespace trelk::bank
