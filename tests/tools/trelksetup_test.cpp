// The trelksetup tool on real game folders: what it writes, byte by byte, and
// what it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace trelk {
namespace {

namespace fs = std::filesystem;
using testing::Row;
using testing::TempDir;

// Starts the tool in the test's folder, so a command without a folder argument works on that one.
// Checking is left to the caller, since many tests expect a refusal.
testing::ProcessResult setup(const TempDir& dir, const std::vector<std::string>& args) {
  return testing::run_binary("trelksetup", dir.path(), args);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sorted because a directory iterator gives names in no fixed order. A scratch file left behind,
// or a file made in other letter case, shows up in the list.
std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The settings file is 53 bytes at fixed offsets. Each case changes just its listed offsets in a
// copy of the bytes and compares the whole file, so a stray write anywhere shows.
TEST(Trelksetup, SetWritesEachFieldAndNoOtherByte) {
  struct Case {
    std::vector<std::string> assignments;
    std::map<std::size_t, std::uint8_t> changed;  // offset: byte
  };
  // Offset 0 is the sound device, 2 grey, 3 music (1 is muted), 6 and 7 the port with its low byte
  // first, 8 the IRQ, 9 paging, 42 to 47 the keys and 49 the slow palette. So sb=240,5 gives 40 02
  // 05. The port is hexadecimal with or without 0x or h. Key letters may be in either case, left
  // and right Ctrl share 1D, and none is stored as FF.
  const Case cases[] = {
      {{"sound=speaker"}, {{0, 0}}},
      {{"sound=blaster"}, {{0, 2}}},
      {{"sound=blaster-low"}, {{0, 3}}},
      {{"sound=none"}, {{0, 4}}},
      {{"sb=240,5"}, {{6, 0x40}, {7, 0x02}, {8, 5}}},
      {{"sb=0x2F0,2"}, {{6, 0xF0}, {7, 0x02}, {8, 2}}},
      {{"sb=210h,7"}, {{6, 0x10}, {7, 0x02}, {8, 7}}},
      {{"paging=tseng"}, {{9, 0}}},
      {{"paging=trident"}, {{9, 1}}},
      {{"paging=none"}, {{9, 2}}},
      {{"grey=on"}, {{2, 1}}},
      {{"grey=off"}, {{2, 0}}},
      {{"music=off"}, {{3, 1}}},
      {{"music=on"}, {{3, 0}}},
      {{"slow-palette=on"}, {{49, 1}}},
      {{"slow-palette=off"}, {{49, 0}}},
      {{"keys=Left,Right,Up,Down,LeftCtrl,LeftAlt"},
       {{42, 0x4B}, {43, 0x4D}, {44, 0x48}, {45, 0x50}, {46, 0x1D}, {47, 0x38}}},
      {{"keys=a,D,w,S,Space,none"}, {{42, 0x1E}, {43, 0x20}, {44, 0x11}, {45, 0x1F}, {46, 0x39}, {47, 0xFF}}},
      {{"keys=RightCtrl,RightAlt,F1,Esc,Enter,7"},
       {{42, 0x1D}, {43, 0x38}, {44, 0x3B}, {45, 0x01}, {46, 0x1C}, {47, 0x08}}},
      {{"sound=blaster", "grey=on", "music=off"}, {{0, 2}, {2, 1}, {3, 1}}},
  };
  // Every named field away from its usual value too, so that one set as a side
  // effect (back to zero, say) shows.
  auto unusual = testing::settings_bytes(1234, 3, 2);
  for (const auto& [at, value] :
       std::map<std::size_t, std::uint8_t>{{0, 3}, {2, 1}, {3, 1}, {6, 0x30}, {7, 0x02}, {8, 3}, {9, 1}, {49, 1}}) {
    unusual[at] = value;
  }
  // On the second base grey=off has to turn a 1 into a 0, so a setting that silently did nothing
  // would be caught there.
  for (const auto& base : {testing::settings_bytes(1234, 3, 2), unusual}) {
    for (const Case& c : cases) {
      TempDir dir;
      auto bytes = base;
      dir.write("TRELK.CFG", bytes);
      std::vector<std::string> args{"set"};
      args.insert(args.end(), c.assignments.begin(), c.assignments.end());
      const auto result = setup(dir, args);
      ASSERT_EQ(result.exit_code, 0) << c.assignments[0] << ": " << result.standard_error;
      for (const auto& [at, value] : c.changed) bytes[at] = value;
      EXPECT_EQ(dir.read("TRELK.CFG"), bytes) << c.assignments[0];
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"TRELK.CFG"}) << "no scratch file is left";
    }
  }
}

// Arguments are judged before anything is written: exit code 2, a message that says what is
// allowed, and the file as it was. Ports 1F0 and 300 and IRQs 1 and 8 lie just outside the ranges.
TEST(Trelksetup, BadNamesAndValuesChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // 225 is within the range but not a multiple of 10h. Blaster with a capital is refused, though
  // key letters are taken in either case. The last case begins with a good assignment, which must
  // not be written when a later one is bad.
  const Case cases[] = {
      {{"volume=3"}, "the settings are sound, sb, paging, grey, music, slow-palette, keys"},
      {{"sound"}, "not NAME=VALUE"},
      {{"sound=loud"}, "speaker|blaster|blaster-low|none"},
      {{"sound=Blaster"}, "speaker|blaster|blaster-low|none"},
      {{"sb=220"}, "200 to 2F0"},
      {{"sb=225,5"}, "200 to 2F0"},
      {{"sb=1F0,5"}, "200 to 2F0"},
      {{"sb=300,5"}, "200 to 2F0"},
      {{"sb=220,8"}, "IRQ 2 to 7"},
      {{"sb=220,1"}, "IRQ 2 to 7"},
      {{"sb=220,"}, "IRQ 2 to 7"},
      {{"paging=vesa"}, "tseng|trident|none"},
      {{"grey=yes"}, "grey takes off|on"},
      {{"keys=A,B"}, "six key names"},
      {{"keys=A,B,C,D,E,F,G"}, "six key names"},
      {{"keys=A,B,C,D,E,"}, "six key names"},
      {{"keys=A,B,C,D,E,Pause"}, "\"Pause\" is not a key"},
      {{"keys=A,B,C,D,E,Hyper"}, "\"Hyper\" is not a key"},
      {{"sound=none", "grey=maybe"}, "grey takes off|on"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto bytes = testing::settings_bytes(77);
    dir.write("TRELK.CFG", bytes);
    std::vector<std::string> args{"set", "."};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = setup(dir, args);
    EXPECT_EQ(result.exit_code, 2) << c.args.back();
    EXPECT_TRUE(has(result.standard_error, c.says)) << c.args.back() << ": " << result.standard_error;
    EXPECT_EQ(dir.read("TRELK.CFG"), bytes) << c.args.back();
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"TRELK.CFG"}) << c.args.back();
  }
}

// set changes a file that exists and does not make one, so a missing, short or read-only file
// gives exit code 1 and is left as found.
TEST(Trelksetup, SetNeedsAWholeWritableSettingsFile) {
  TempDir missing;
  EXPECT_EQ(setup(missing, {"set", "sound=none"}).exit_code, 1);
  EXPECT_FALSE(missing.exists("TRELK.CFG"));

  TempDir short_file;
  short_file.write("TRELK.CFG", std::vector<std::uint8_t>(20, 9));
  const auto damaged = setup(short_file, {"set", "sound=none"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_TRUE(has(damaged.standard_error, "damaged: 20 of 53 bytes")) << damaged.standard_error;
  EXPECT_EQ(short_file.read("TRELK.CFG"), std::vector<std::uint8_t>(20, 9));

  TempDir read_only;
  read_only.write("TRELK.CFG", testing::settings_bytes(5));
  // The folder itself stays writable, and there a rename over the file would still succeed. The
  // refusal has to come from the mode of the file.
  fs::permissions(read_only / "TRELK.CFG", fs::perms::owner_read);
  EXPECT_EQ(setup(read_only, {"set", "sound=none"}).exit_code, 1);
  EXPECT_EQ(read_only.read("TRELK.CFG"), testing::settings_bytes(5));
}

// The lower-case file must be the one changed, with no upper-case one put beside it. A new file
// renamed into its place would bring a mode of its own, so the old one has to be carried over.
TEST(Trelksetup, SetWritesTheFileTheProgramReadsAndKeepsItsMode) {
  TempDir dir;
  dir.write("trelk.cfg", testing::settings_bytes(5));
  fs::permissions(dir / "trelk.cfg", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(setup(dir, {"set", dir.path().string(), "sound=speaker"}).exit_code, 0);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"trelk.cfg"});
  EXPECT_EQ(dir.read("trelk.cfg")[0], 0);
  EXPECT_EQ(fs::status(dir / "trelk.cfg").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The expected bytes are built by hand, then show reads the same file back as words, so the two
// commands check each other. After that the table gets real scores, and only --force lets init
// replace them.
TEST(Trelksetup, InitMakesTheSetupFilesAndShowNamesEveryField) {
  TempDir dir;
  ASSERT_EQ(setup(dir, {"init"}).exit_code, 0);
  std::vector<std::uint8_t> cfg(53, 0);
  // 2 is blaster, and 20 02 07 is port 220h, low byte first, with IRQ 7. The zeros elsewhere are
  // what show words below as tseng, grey off, music on and score 0.
  cfg[0] = 2;
  cfg[6] = 0x20;
  cfg[7] = 0x02;
  cfg[8] = 7;
  const std::uint8_t keys[] = {0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38};
  std::copy(std::begin(keys), std::end(keys), cfg.begin() + 42);
  EXPECT_EQ(dir.read("TRELK.CFG"), cfg);
  // Five rows of 20 bytes each.
  EXPECT_EQ(dir.read("TRELK.TOP"), std::vector<std::uint8_t>(100, 0)) << "five empty rows pass the checksum";

  const auto shown = setup(dir, {"show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  for (const char* line : {"sound         blaster", "sb            220,7", "paging        tseng", "grey          off",
                           "music         on", "slow-palette  off", "keys          Left,Right,Up,Down,LeftCtrl,LeftAlt",
                           "control       keyboard", "score         0", "5.                      0  0.0   ok"}) {
    EXPECT_TRUE(has(shown.standard_output, line)) << line << "\n" << shown.standard_output;
  }

  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  const auto again = setup(dir, {"init"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_TRUE(has(again.standard_error, "--force")) << again.standard_error;
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(testing::sample_rows()));
  ASSERT_EQ(setup(dir, {"init", ".", "--force"}).exit_code, 0);
  EXPECT_EQ(dir.read("TRELK.TOP"), std::vector<std::uint8_t>(100, 0));
}

// The two names differ in letter case, and the look for an existing file must find both. Three
// junk bytes are enough: a file counts by being there, not by being valid.
TEST(Trelksetup, InitRefusesWhenEitherFileIsThere) {
  for (const char* present : {"TRELK.CFG", "trelk.top"}) {
    TempDir dir;
    dir.write(present, {1, 2, 3});
    EXPECT_EQ(setup(dir, {"init"}).exit_code, 1) << present;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{present});
  }
}

// Here the settings could be written and the table could not. Writing one after the other without
// looking at both first would leave new settings beside the old scores.
TEST(Trelksetup, InitForceChecksBothFilesBeforeWritingEither) {
  TempDir dir;
  const auto cfg = testing::settings_bytes(42);
  const auto top = testing::table_bytes(testing::sample_rows());
  dir.write("TRELK.CFG", cfg);
  dir.write("TRELK.TOP", top);
  fs::permissions(dir / "TRELK.TOP", fs::perms::owner_read);
  const auto result = setup(dir, {"init", "--force"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(has(result.standard_error, "TRELK.TOP cannot be written")) << result.standard_error;
  EXPECT_EQ(dir.read("TRELK.CFG"), cfg) << "nothing is written before both are checked";
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TRELK.CFG", "TRELK.TOP"})) << "no scratch file is left";
}

// A new file renamed over TRELK.TOP would replace the link by a plain file and leave the shared
// table as it was. The tool has to write where the link points, so a scratch file would be looked
// for in that folder.
TEST(Trelksetup, ALinkedTableIsSavedThroughItsLink) {
  TempDir dir;
  fs::create_directory(dir / "shared");
  dir.write("shared/TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  fs::create_symlink(dir / "shared/TRELK.TOP", dir / "TRELK.TOP");
  ASSERT_EQ(setup(dir, {"table", "clear"}).exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "TRELK.TOP")) << "the link stays";
  EXPECT_EQ(dir.read("shared/TRELK.TOP"), std::vector<std::uint8_t>(100, 0)) << "and names the new table";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 1)
      << "no scratch file is left beside it";
}

// One folder goes through four states: files missing, settings one byte short, a table that cannot
// be read, and settings that are read-only. The reports are on standard output, and the first two
// runs must also exit with 1.
TEST(Trelksetup, ShowSaysWhatIsWrongInsteadOfShowingZeros) {
  TempDir dir;
  auto shown = setup(dir, {"show"});
  EXPECT_EQ(shown.exit_code, 1);
  EXPECT_TRUE(has(shown.standard_output, "TRELK.CFG is missing")) << shown.standard_output;
  EXPECT_TRUE(has(shown.standard_output, "TRELK.TOP is missing")) << shown.standard_output;

  dir.write("TRELK.CFG", std::vector<std::uint8_t>(52, 0));
  // A folder under the table's name exists but cannot be read as a file, which is a different
  // report from a missing one.
  fs::create_directory(dir / "TRELK.TOP");
  shown = setup(dir, {"show"});
  EXPECT_EQ(shown.exit_code, 1);
  EXPECT_TRUE(has(shown.standard_output, "TRELK.CFG is damaged: 52 of 53 bytes")) << shown.standard_output;
  EXPECT_FALSE(has(shown.standard_output, "sound ")) << shown.standard_output;
  EXPECT_TRUE(has(shown.standard_output, "TRELK.TOP cannot be read")) << shown.standard_output;

  const auto json = setup(dir, {"show", "--json"});
  EXPECT_TRUE(has(json.standard_output, R"("settings": {"state": "damaged")")) << json.standard_output;
  EXPECT_TRUE(has(json.standard_output, R"("table": {"state": "unreadable")")) << json.standard_output;
  EXPECT_FALSE(has(json.standard_output, R"("fields")")) << json.standard_output;

  // The program opens both files for reading and writing: a read-only one is as good as none.
  dir.write("TRELK.CFG", testing::settings_bytes(3));
  fs::permissions(dir / "TRELK.CFG", fs::perms::owner_read);
  // TRELK.TOP is still a folder here, so the exit code would say nothing about the settings; only
  // their lines are looked at.
  shown = setup(dir, {"show"});
  EXPECT_TRUE(has(shown.standard_output, "TRELK.CFG is read-only: the program cannot open it"))
      << shown.standard_output;
  EXPECT_TRUE(has(shown.standard_output, "sound         none")) << "what it holds is still shown";
}

// The place is settled in order: the host file if gameover accepts it, else the settings if they
// select a card, else 220h with IRQ 7. Each case checks the sentence and its JSON counterpart.
TEST(Trelksetup, ShowSaysWhereGameoverFitsTheCard) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;  // for set, after init; none: no TRELK.CFG
    std::string host_file;
    std::string line;
    std::string json;
  };
  // In the second case 240h is stored, yet the default stands because the speaker is selected. In
  // the last, one bad scaling line makes gameover refuse the whole host file, so its good sb line
  // does not count and the settings decide.
  const Case cases[] = {
      {"the settings' place",
       {"sb=240,5"},
       "",
       "Card in gameover: 240h, IRQ 5, where TRELK.CFG names it\n",
       R"("sound_card": {"place": "240h, IRQ 5", "reason": "where TRELK.CFG names it"})"},
      {"no card selected",
       {"sound=speaker", "sb=240,5"},
       "",
       "Card in gameover: 220h, IRQ 7, the default: TRELK.CFG selects no card\n",
       R"("place": "220h, IRQ 7")"},
      {"no settings",
       {},
       "",
       "Card in gameover: 220h, IRQ 7, the default: TRELK.CFG is missing or damaged\n",
       R"("reason": "the default: TRELK.CFG is missing or damaged")"},
      {"the host file's place",
       {"sb=240,5"},
       "sb = 260,3\n",
       "Card in gameover: 260h, IRQ 3, as gameover.conf sets it\n",
       R"("place": "260h, IRQ 3")"},
      {"the host file's none",
       {"sb=240,5"},
       "no-sb = on\n",
       "Card in gameover: none, as gameover.conf sets it\n",
       R"("place": "none")"},
      {"a host file gameover refuses",
       {"sb=240,5"},
       "sb = 260,3\nscaling = blurry\n",
       "Card in gameover: 240h, IRQ 5, where TRELK.CFG names it\n",
       R"("place": "240h, IRQ 5")"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // With no settings listed, init is skipped too, so that case meets a folder without TRELK.CFG.
    if (!c.settings.empty()) {
      ASSERT_EQ(setup(dir, {"init"}).exit_code, 0) << c.what;
      std::vector<std::string> args{"set"};
      args.insert(args.end(), c.settings.begin(), c.settings.end());
      ASSERT_EQ(setup(dir, args).exit_code, 0) << c.what;
    }
    if (!c.host_file.empty()) {
      fs::create_directories(dir / ".config/trelk");
      dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(c.host_file.begin(), c.host_file.end()));
    }
    const auto shown = setup(dir, {"show"});
    EXPECT_TRUE(shown.standard_output.ends_with(c.line)) << c.what << ": " << shown.standard_output;
    const auto json = setup(dir, {"show", "--json"});
    EXPECT_TRUE(has(json.standard_output, c.json)) << c.what << ": " << json.standard_output;
  }
}

// These are values that set has no words for but a file can hold. show must still exit with 0 and
// give each a word, a number or a state.
TEST(Trelksetup, ShowGivesRowsWithTheirChecksumAndValuesTheToolCannotSet) {
  TempDir dir;
  auto cfg = testing::settings_bytes(-5, 4, 5);
  cfg[0] = 7;  // no word for it
  cfg[2] = 2;  // not exactly 1: colour
  cfg[3] = 9;  // any non-zero: muted
  // Shown as none, although set stores FF for that word.
  cfg[42] = 0x80;
  cfg[43] = 0x54;  // a code no key sends
  dir.write("TRELK.CFG", cfg);
  auto sample = testing::sample_rows();
  sample[4].name = "abcdefghij";  // the longest name a row holds
  // A row is 20 bytes: the name's length, the name from byte 1 with room for ten letters, and the
  // checksum at byte 16. So 20 + 16 lies in row 2, and 60 + 1 is the first letter of row 4.
  auto rows = testing::table_bytes(sample);
  rows[20 + 16] ^= 1;  // row 2's checksum
  rows[40] = 11;       // row 3's name length
  rows[60 + 1] = '"';  // row 4: "dora" becomes "\"ora", and its checksum no longer matches
  dir.write("TRELK.TOP", rows);

  const auto shown = setup(dir, {"show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  for (const char* line :
       {"sound         unknown (7)", "grey          off", "music         off", "keys          none,?54h,",
        "score         -5", "level         4.5", "1. ann                900  4.5   ok",
        "2. bob                800  3.2   checksum wrong", "name too long", "5. abcdefghij         500  1.1   ok"}) {
    EXPECT_TRUE(has(shown.standard_output, line)) << line << "\n" << shown.standard_output;
  }
  const auto json = setup(dir, {"show", "--json"});
  // The quote in the name has to be escaped, or it would end the JSON string early. A wrong
  // checksum is only a state of the row; its score and level are given all the same.
  EXPECT_TRUE(has(json.standard_output, R"("name": "\"ora", "score": 600, "level": "1.3", "state": "checksum wrong")"))
      << json.standard_output;
  EXPECT_TRUE(has(json.standard_output, R"j("sound": {"value": "unknown (7)")j")) << json.standard_output;
}

// The table keeps its five rows: removing one closes the gap and adds an empty row at the end.
// Expected files come from table_bytes, so the moved rows must match byte for byte, checksums
// included.
TEST(Trelksetup, TableRemoveMovesRowsUpAndClearEmptiesIt) {
  TempDir full;
  full.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  ASSERT_EQ(setup(full, {"table", "remove", "5"}).exit_code, 0);
  auto without_last = testing::sample_rows();
  without_last.back() = Row{};
  EXPECT_EQ(full.read("TRELK.TOP"), testing::table_bytes(without_last)) << "the last row";

  TempDir dir;
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  ASSERT_EQ(setup(dir, {"table", "remove", "2"}).exit_code, 0);
  auto rows = testing::sample_rows();
  // Rows are numbered from 1 on the command line, so begin() + 1 is row 2.
  rows.erase(rows.begin() + 1);
  rows.push_back(Row{});
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(rows));
  ASSERT_EQ(setup(dir, {"table", "remove", "5", dir.path().string()}).exit_code, 0);
  EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(rows)) << "the last row was already empty";

  for (const char* bad : {"0", "6", "two"}) {
    const auto result = setup(dir, {"table", "remove", bad});
    EXPECT_EQ(result.exit_code, 2) << bad;
    EXPECT_EQ(dir.read("TRELK.TOP"), testing::table_bytes(rows)) << bad;
  }
  ASSERT_EQ(setup(dir, {"table", "clear"}).exit_code, 0);
  EXPECT_EQ(dir.read("TRELK.TOP"), std::vector<std::uint8_t>(100, 0));
  EXPECT_FALSE(dir.exists("TRELK.CFG")) << "the table alone is written";

  TempDir short_table;
  // Three rows where five are needed. Row 1 is there, but the file is refused as a whole.
  short_table.write("TRELK.TOP", std::vector<std::uint8_t>(60, 0));
  EXPECT_EQ(setup(short_table, {"table", "remove", "1"}).exit_code, 1);
  EXPECT_EQ(short_table.read("TRELK.TOP"), std::vector<std::uint8_t>(60, 0));
}

// Help goes to standard output and usage errors to standard error, with the other stream empty
// where it is checked. None of these runs may create a file, which the last line checks for all of
// them.
TEST(Trelksetup, HelpOnStandardOutputAndUsageErrorsOnStandardError) {
  TempDir dir;
  for (const char* flag : {"--help", "-h"}) {
    const auto help = setup(dir, {flag});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(has(help.standard_output, "show")) << help.standard_output;
    EXPECT_EQ(help.standard_error, "");
  }
  // These pin how the message begins. s4 must not be read as 4, and the 2 after it must not be
  // taken as the row instead.
  for (const auto& [args, says] :
       {std::pair{std::vector<std::string>{"table", "remove", "s4", "2"},
                  "trelksetup: N: takes a row from 1 to 5, not s4\n"},
        std::pair{std::vector<std::string>{"frob"}, "trelksetup: unknown command frob (the commands: show, set, "}}) {
    const auto result = setup(dir, args);
    EXPECT_EQ(result.exit_code, 2) << args[0];
    EXPECT_TRUE(result.standard_error.starts_with(says)) << result.standard_error;
  }
  // The empty list is the bare command. In a terminal it opens the menu, as in the menu tests
  // below; without one it is a usage error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bogus"}, {"set"}, {"table"}, {"show", "--loud"}, {}}) {
    const auto result = setup(dir, args);
    EXPECT_EQ(result.exit_code, 2) << (args.empty() ? "(no command, no terminal)" : args[0]);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_NE(result.standard_error, "");
  }
  EXPECT_EQ(names_in(dir), std::vector<std::string>{});
}

// Returns the host settings file as one string, so tests compare it to the letter, with its
// comments and the order of its lines.
std::string host_file(const TempDir& dir) {
  const auto bytes = dir.read(".config/trelk/gameover.conf");
  return {bytes.begin(), bytes.end()};
}

TEST(TrelksetupHost, SetsShowsAndTakesOutSettingsOfTheHostFile) {
  TempDir dir;
  auto shown = setup(dir, {"host", "show"});
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_TRUE(has(shown.standard_output, "gameover.conf: no file; gameover runs with its defaults"))
      << shown.standard_output;

  ASSERT_EQ(setup(dir, {"host", "scaling=nearest", "fullscreen=on", "volume = 80"}).exit_code, 0);
  EXPECT_EQ(host_file(dir), "scaling = nearest\nfullscreen = on\nvolume = 80\n");
  fs::permissions(dir / ".config/trelk/gameover.conf",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string mine = "# mine\nscaling = sharp  # crisp\nvolume = 80\n";
  dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(mine.begin(), mine.end()));
  // Three edits at once: scaling changes on its own line and keeps the comment behind it, an empty
  // value takes the volume line out, and mouse, not there yet, is added at the end.
  ASSERT_EQ(setup(dir, {"host", "scaling=integer", "volume=", "mouse=off"}).exit_code, 0);
  EXPECT_EQ(host_file(dir), "# mine\nscaling = integer  # crisp\nmouse = off\n");
  EXPECT_EQ(fs::status(dir / ".config/trelk/gameover.conf").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  shown = setup(dir, {"host", "show"});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  EXPECT_TRUE(has(shown.standard_output, "  scaling = integer")) << shown.standard_output;
  EXPECT_TRUE(has(shown.standard_output, "  mouse = off               no mouse")) << shown.standard_output;
}

// The file has a bad third line in each round of the loop, yet all cases but the last exit with 2:
// the arguments are checked before the file matters. Only the last one, whose argument is good,
// fails on the file and exits with 1.
TEST(TrelksetupHost, BadSettingsAndBadFilesAreRefusedWithNothingWritten) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  // A # starts a comment in the host file, so a path containing one could not be read back whole.
  // With svga=vesa beside it, the good volume=50 must not be written either.
  const Case cases[] = {
      {{"host", "volume=401"}, 2, "--volume must be 0 to 400"},
      {{"host", "loud=yes"}, 2, "unknown setting \"loud\""},
      {{"host", "loud="}, 2, "unknown setting \"loud\""},
      {{"host", "fullscreen=yes"}, 2, "fullscreen takes on or off"},
      {{"host", "screenshots=/tmp/a#b"}, 2, "cannot hold #"},
      {{"host", "volume"}, 2, "not NAME=VALUE"},
      {{"host", "volume=50", "svga=vesa"}, 2, "--svga must be tseng, trident or none"},
      {{"host"}, 2, "host needs NAME=VALUE"},
      {{"host", "volume=50"}, 1, "gameover.conf:3: \"NAME = VALUE\" expected"},
  };
  const std::string text = "scaling = sharp\n\njunk\n";
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directories(dir / ".config/trelk");
    dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto result = setup(dir, c.args);
    EXPECT_EQ(result.exit_code, c.code) << c.args.back();
    EXPECT_TRUE(has(result.standard_error, c.says)) << c.args.back() << ": " << result.standard_error;
    EXPECT_EQ(host_file(dir), text) << c.args.back();
  }
  TempDir dir;
  EXPECT_EQ(setup(dir, {"host", "loud="}).exit_code, 2) << "a name to take out is checked too";
  EXPECT_EQ(setup(dir, {"host", "volume="}).exit_code, 0);
  EXPECT_FALSE(dir.exists(".config/trelk/gameover.conf")) << "nothing to take out, no file made";
  fs::create_directories(dir / ".config/trelk");
  dir.write(".config/trelk/gameover.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
  // show prints the settings it read before the bad line and then fails, with the error on the
  // other stream.
  const auto shown = setup(dir, {"host", "show"});
  EXPECT_EQ(shown.exit_code, 1);
  EXPECT_TRUE(has(shown.standard_output, "  scaling = sharp")) << "the lines before it are shown";
  EXPECT_TRUE(has(shown.standard_error, "gameover.conf:3:")) << shown.standard_error;
}

// Up from the first line goes round to the end, and Save is last but one, so two of them reach it.
// Each wait_for lets the screen catch up before the next key or check.
TEST(TrelksetupMenu, ChangesTheSoundDeviceAndSavesOnSave) {
  TempDir dir;
  auto bytes = testing::settings_bytes(42);  // the sound device is 4, none
  dir.write("TRELK.CFG", bytes);
  testing::TmuxSession menu("trelksetup", dir.path(), {});
  ASSERT_TRUE(menu.wait_for(">Sound device          none")) << menu.screen();
  // One step left of none, stored as 4, is blaster-low, stored as 3.
  menu.send({"Left"});
  ASSERT_TRUE(menu.wait_for(">Sound device          blaster-low")) << menu.screen();
  EXPECT_EQ(dir.read("TRELK.CFG"), bytes) << "nothing is written before Save";
  menu.send({"Up", "Up"});
  ASSERT_TRUE(menu.wait_for(">Save")) << menu.screen();
  menu.send({"Enter"});
  ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
  EXPECT_TRUE(menu.wait_for("Saved TRELK.CFG.")) << menu.screen();
  bytes[0] = 3;
  EXPECT_EQ(dir.read("TRELK.CFG"), bytes);
}

// A failed save must not end the menu, or the changes made in it would be lost. Escape then leaves
// with exit code 0 and the old file in place.
TEST(TrelksetupMenu, ASaveThatCannotBeWrittenSaysWhyAndTheMenuStays) {
  TempDir dir;
  const auto bytes = testing::settings_bytes(42);
  dir.write("TRELK.CFG", bytes);
  fs::permissions(dir / "TRELK.CFG", fs::perms::owner_read);
  testing::TmuxSession menu("trelksetup", dir.path(), {});
  ASSERT_TRUE(menu.wait_for(">Sound device          none")) << menu.screen();
  menu.send({"Left", "Up", "Up", "Enter"});
  ASSERT_TRUE(menu.wait_for("Not saved: TRELK.CFG cannot be written")) << menu.screen();
  menu.send({"Escape"});
  ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
  EXPECT_EQ(dir.read("TRELK.CFG"), bytes);
}

// Fire 1 is the twelfth line, 11 Downs from the first, and its code is byte 46. The key names form
// a ring with A after none: from B, two steps left pass A and arrive at none.
TEST(TrelksetupMenu, LeftAndRightGoThroughTheKeysOfAKeyLine) {
  TempDir dir;
  auto bytes = testing::settings_bytes(42);
  dir.write("TRELK.CFG", bytes);
  testing::TmuxSession menu("trelksetup", dir.path(), {});
  ASSERT_TRUE(menu.wait_for("TRELK setup")) << menu.screen();
  for (int i = 0; i < 11; ++i) menu.send({"Down"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1           ?76h")) << menu.screen();
  menu.send({"Right"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1           A "))
      << "a code no key sends starts at the first: " << menu.screen();
  menu.send({"Right"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1           B ")) << menu.screen();
  menu.send({"Left", "Left"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1           none")) << "round the end: " << menu.screen();
  menu.send({"Down", "Down", "Enter"});
  ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
  bytes[46] = 0xFF;
  EXPECT_EQ(dir.read("TRELK.CFG"), bytes);
}

// The menu has 15 lines: 11 Downs reach Fire 1, one more the last key, then come Save and one line
// after it. They cannot all fit in 12 rows, so the list must scroll while the help stays in view.
TEST(TrelksetupMenu, ScrollsSoThatTheSelectionAndTheHelpShowInASmallTerminal) {
  TempDir dir;
  auto bytes = testing::settings_bytes(42);
  dir.write("TRELK.CFG", bytes);
  testing::TmuxSession menu("trelksetup", dir.path(), {}, 12);
  ASSERT_TRUE(menu.wait_for(">Sound device")) << menu.screen();
  EXPECT_TRUE(menu.wait_for("Up/Down: choose")) << menu.screen();
  menu.send({"Up", "Up"});
  ASSERT_TRUE(menu.wait_for(">Save")) << menu.screen();
  EXPECT_TRUE(menu.wait_for("Up/Down: choose")) << menu.screen();
  EXPECT_EQ(menu.screen().find("Sound device"), std::string::npos) << "scrolled: " << menu.screen();
  // Two Downs go round the end to the first line, which has to scroll back into view.
  menu.send({"Down", "Down"});
  ASSERT_TRUE(menu.wait_for(">Sound device")) << menu.screen();
  menu.send({"Left", "Up", "Up", "Enter"});
  ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
  bytes[0] = 3;
  EXPECT_EQ(dir.read("TRELK.CFG"), bytes);
}

TEST(TrelksetupMenu, SetsAKeyByNameAndEscLeavesWithoutSaving) {
  TempDir dir;
  const auto bytes = testing::settings_bytes(42);
  dir.write("TRELK.CFG", bytes);
  {
    // The inner block ends this session before the next one starts. Here the command and the
    // folder are given outright; further down the bare command opens the same menu.
    testing::TmuxSession menu("trelksetup", dir.path(), {"menu", "."});
    ASSERT_TRUE(menu.wait_for("TRELK setup")) << menu.screen();
    menu.send({"Enter", "Escape"});
    ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
    EXPECT_EQ(dir.read("TRELK.CFG"), bytes);
  }
  testing::TmuxSession menu("trelksetup", dir.path(), {});
  ASSERT_TRUE(menu.wait_for("TRELK setup")) << menu.screen();
  for (int i = 0; i < 11; ++i) menu.send({"Down"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1")) << menu.screen();
  // Enter on a key line asks for a name. An unknown name gives the message, and the next Enter
  // asks again.
  menu.send({"Enter"});
  menu.type("Hyper");
  menu.send({"Enter"});
  ASSERT_TRUE(menu.wait_for("\"Hyper\" is not a key the game can read")) << menu.screen();
  menu.send({"Enter"});
  menu.type("Space");
  menu.send({"Enter"});
  ASSERT_TRUE(menu.wait_for(">Key: Fire 1           Space")) << menu.screen();
  menu.send({"Down", "Down", "Enter"});
  ASSERT_EQ(menu.wait_for_exit(), 0) << menu.screen();
  auto expected = bytes;
  // 39h is the code of Space; it replaces the 76h that was there, and no other byte may differ.
  expected[46] = 0x39;
  EXPECT_EQ(dir.read("TRELK.CFG"), expected);
}

}  // namespace
}  // namespace trelk
