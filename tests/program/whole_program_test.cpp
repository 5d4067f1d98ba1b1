// The whole program on every path, headless: each case a folder, a key
// script, the exit code and what the folder holds afterwards, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::Row;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The entry starts about 4 s in on the small bank: these keys come well after.
constexpr const char* kTypeAnn = "8000 type ann\n9000 tap Enter\n";

// The defaults make a complete folder with a qualifying score, and each case names only what
// differs. Designated initializers must follow the order of declaration, so .top comes before
// .with_cfg in the cases, and a member moved here breaks them.
struct Folder {
  Bytes cfg = testing::settings_bytes(950, 2, 3);
  std::optional<Bytes> top = testing::table_bytes(testing::sample_rows());
  bool with_cfg = true;
  bool with_bank = true;
  std::string missing_member = {};             // a member left out of the bank
  std::vector<testing::Member> replaced = {};  // members put in place of those of the same name
};

// One run of the program and all that is checked after it. Files not named in the map are not
// looked at, so a case has to list both TRELK.CFG and TRELK.TOP to cover them.
struct Case {
  const char* what;
  Folder folder;
  std::string script;
  // Left empty, run_cases adds -RUN. A case with arguments of its own must give -RUN itself, which
  // the case for the missing launch argument makes use of.
  std::vector<std::string> args;
  int code;
  // Each file afterwards: its bytes, or nothing when it must not be there.
  std::map<std::string, std::optional<Bytes>> files;
  std::string message = {};  // a part of what standard error says
};

// The sample table with `row` put in; the new row keeps the name bytes that
// its place held behind the new name's length.
Bytes table_with(const Row& row) {
  std::vector<Row> rows = testing::sample_rows();
  // The new row goes above the first one with an equal or lower score. There has to be such a row,
  // because its bytes are read next.
  const auto at = std::ranges::find_if(rows, [&](const Row& r) { return r.score <= row.score; });
  // The old bytes and the place are taken before the insert, which makes the iterator invalid.
  const Bytes old_place = testing::row_bytes(*at);
  const auto place = static_cast<std::size_t>(at - rows.begin());
  rows.insert(at, row);
  // The table keeps its length: the lowest row drops out for the new one.
  rows.pop_back();
  Bytes table = testing::table_bytes(rows);
  // A row is 20 bytes, with the name's length in byte 0 and up to ten name bytes after it. For
  // "ann" the loop copies bytes 4 to 10 of the old row; in place 1 those are bytes 24 to 30 of the
  // table.
  for (std::size_t i = 1 + row.name.size(); i <= 10; ++i) table[place * 20 + i] = old_place[i];
  return table;
}

// Takes the bytes by value, so a shared constant such as kCfg stays as it is and calls can be
// nested to change several bytes. The offset must lie inside the bytes.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// These must match the defaults in Folder, since the expected files are built from them. The order
// counts as well: kUnchanged copies both, so it has to be defined after them.
const Bytes kCfg = testing::settings_bytes(950, 2, 3);
const Bytes kTop = testing::table_bytes(testing::sample_rows());
const std::map<std::string, std::optional<Bytes>> kUnchanged = {{"TRELK.CFG", kCfg}, {"TRELK.TOP", kTop}};

// The files after a qualifying run with the default settings: the table gains the row and
// TRELK.CFG stays the same byte for byte. Cases with other settings need a map of their own.
std::map<std::string, std::optional<Bytes>> saved(const std::string& name) {
  return {{"TRELK.CFG", kCfg}, {"TRELK.TOP", table_with({name, 950, 0x23})}};
}

// Lays out the folder before the run. What a case leaves out is not written at all, so the program
// meets a missing file and not an empty one.
void prepare(const TempDir& dir, const Case& c) {
  if (c.folder.with_bank) {
    auto members = testing::picture_members();
    std::erase_if(members, [&](const testing::Member& m) { return m.name == c.folder.missing_member; });
    // A replacement takes the position of the member with its name. A name that is not in the bank
    // changes nothing and gives no error, so a misspelt one would leave the case running on the
    // normal bank.
    for (const testing::Member& replacement : c.folder.replaced) {
      std::ranges::replace_if(
          members, [&](const testing::Member& m) { return m.name == replacement.name; }, replacement);
    }
    dir.write("trelk.-0", testing::bank_bytes(members));
  }
  if (c.folder.with_cfg) dir.write("TRELK.CFG", c.folder.cfg);
  if (c.folder.top) dir.write("TRELK.TOP", *c.folder.top);
  dir.write("keys.txt", Bytes(c.script.begin(), c.script.end()));
}

// Each case gets a fresh folder, so nothing saved by one reaches the next. The checks are EXPECTs:
// a case that fails is reported under its label and the others still run.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    TempDir dir;
    prepare(dir, c);
    std::vector<std::string> args{"--keys", "keys.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.args.empty()) args.push_back("-RUN");
    const auto result = testing::run_gameover(dir.path(), args);
    EXPECT_EQ(result.exit_code, c.code) << c.what << "\n" << result.standard_error;
    EXPECT_NE(result.standard_error.find(c.message), std::string::npos) << c.what << "\n" << result.standard_error;
    for (const auto& [name, bytes] : c.files) {
      if (!bytes) {
        EXPECT_FALSE(dir.exists(name)) << c.what << ": " << name;
      } else {
        // The test for existence comes first, so a missing file is reported as a failure under the
        // case's label and is never read.
        EXPECT_TRUE(dir.exists(name) && dir.read(name) == *bytes) << c.what << ": " << name;
      }
    }
  }
}

TEST(WholeProgram, PathsThroughTheTable) {
  // A score has to beat the fifth row: 500 only equals it, so the table stays as it was. Scripts
  // without Enter end through the time-out, which saves what was typed or else trelk. The key at
  // 52000 comes 44,000 ms after the one at 8000, just inside the shortest time-out of 39 steps of
  // about 1,129.6 ms, or some 44,053 ms.
  run_cases({
      {"not qualifying",
       {.cfg = testing::settings_bytes(20, 2, 3)},
       kTypeAnn,
       {},
       0,
       {{"TRELK.CFG", testing::settings_bytes(20, 2, 3)}, {"TRELK.TOP", kTop}}},
      {"equal to the fifth row",
       {.cfg = testing::settings_bytes(500, 2, 3)},
       kTypeAnn,
       {},
       0,
       {{"TRELK.CFG", testing::settings_bytes(500, 2, 3)}, {"TRELK.TOP", kTop}}},
      {"qualifying with a typed name", {}, kTypeAnn, {}, 0, saved("ann")},
      {"the time-out with nothing typed", {}, "", {}, 0, saved("trelk")},
      {"the time-out after two letters", {}, "8000 type jo", {}, 0, saved("jo")},
      {"keys during the picture and the zoom are dropped",
       {},
       "500 type xyz\n2500 type q\n8000 type ann\n"
       "9000 tap Enter",
       {},
       0,
       saved("ann")},
      {"seven letters keep six", {}, "8000 type abcdefg\n10000 tap Enter", {}, 0, saved("abcdef")},
      {"digits refused, _ and * taken", {}, "8000 type a1_2*\n10000 tap Enter", {}, 0, saved("a_*")},
      {"Enter and Backspace on an empty name only redraw",
       {},
       "7000 tap Enter\n7500 tap Backspace\n" + std::string(kTypeAnn),
       {},
       0,
       saved("ann")},
      {"arrow and function keys change nothing",
       {},
       "8000 type a\n8300 tap Left\n8400 tap F1\n8500 tap Up\n"
       "8600 type n\n9000 tap Enter",
       {},
       0,
       saved("an")},
      {"a key at 44 s is still taken", {}, "8000 type a\n52000 type b", {}, 0, saved("ab")},
      {"both files missing",
       {.top = std::nullopt, .with_cfg = false},
       kTypeAnn,
       {},
       0,
       {{"TRELK.CFG", std::nullopt}, {"TRELK.TOP", std::nullopt}}},
      {"only the table missing",
       {.top = std::nullopt},
       kTypeAnn,
       {},
       0,
       {{"TRELK.CFG", kCfg},
        {"TRELK.TOP",
         [] {
           Bytes top = testing::table_bytes({{"ann", 950, 0x23}});
           // The new row is the only one, and the file still has its full size of five rows of 20
           // bytes, with zeros after the first row.
           top.resize(100, 0);
           return top;
         }()}}},
  });
}

TEST(WholeProgram, KeysThatEndTheRun) {
  // Fire 1 on LeftCtrl, fire 2 on Tab.
  Bytes cfg = with_byte(with_byte(kCfg, 46, 0x1D), 47, 0x0F);
  // The same two fire keys with a score of 20, so these runs skip the zoom and the name entry and
  // their key times are those of the table alone.
  const Bytes low = with_byte(with_byte(testing::settings_bytes(20, 2, 3), 46, 0x1D), 47, 0x0F);
  const std::map<std::string, std::optional<Bytes>> low_unchanged = {{"TRELK.CFG", low}, {"TRELK.TOP", kTop}};
  // saved() would compare with kCfg, which lacks the two changed keys, so the map is built from
  // the settings this test writes.
  const std::map<std::string, std::optional<Bytes>> saved_ann = {{"TRELK.CFG", cfg},
                                                                 {"TRELK.TOP", table_with({"ann", 950, 0x23})}};
  // Not qualifying, the handler is back from about 2.3 s and the table's wait
  // runs from about 4 s to 9 s.
  run_cases({
      {"Esc ends the table early", {.cfg = low}, "5000 tap Esc", {}, 10, low_unchanged},
      {"Space ends the table early", {.cfg = low}, "5000 tap Space", {}, 10, low_unchanged},
      {"the key with scan code 27 ends it early", {.cfg = low}, "5000 tap RightBracket", {}, 10, low_unchanged},
      {"fire 1 ends it early", {.cfg = low}, "5000 tap LeftCtrl", {}, 10, low_unchanged},
      {"fire 2 ends it early", {.cfg = low}, "5000 tap Tab", {}, 10, low_unchanged},
      {"another key does not", {.cfg = low}, "5000 tap A\n5100 tap Enter\n5200 tap LeftBracket", {}, 0, low_unchanged},
      {"Alt+Q during the table",
       {.cfg = low},
       "4000 down LeftAlt\n4050 tap Q\n4200 up LeftAlt",
       {},
       255,
       low_unchanged,
       "Emergency exit by users request."},
      {"Alt+Q on the game-over picture is a key for the BIOS",
       {.cfg = cfg},
       "1000 down LeftAlt\n1050 tap Q\n1200 up LeftAlt\n" + std::string(kTypeAnn),
       {},
       0,
       saved_ann},
      {"Alt+Q during the zoom is a key for the BIOS",
       {.cfg = cfg},
       "2600 down RightAlt\n2650 tap Q\n2800 up RightAlt\n" + std::string(kTypeAnn),
       {},
       0,
       saved_ann},
      {"Alt+Q during the entry is a key for the BIOS",
       {.cfg = cfg},
       "8000 type an\n8500 down LeftAlt\n8550 tap Q\n8700 up LeftAlt\n8800 type n\n9000 tap Enter",
       {},
       0,
       saved_ann},
      // The fade after Enter takes 64 frames, about 0.9 s; the handler comes back after it and the save.
      {"Alt+Q in the fade after the name is a key for the BIOS",
       {.cfg = cfg},
       std::string(kTypeAnn) + "9100 down LeftAlt\n9150 tap Q\n9300 up LeftAlt",
       {},
       0,
       saved_ann},
      {"Ctrl-Break during the entry",
       {.cfg = cfg},
       "8000 type an\n8500 down LeftCtrl\n8550 tap Pause\n"
       "8700 up LeftCtrl\n9000 tap Enter",
       {},
       255,
       {{"TRELK.CFG", cfg}, {"TRELK.TOP", kTop}}},
      {"the table after a name ends early too",
       {.cfg = cfg},
       std::string(kTypeAnn) + "13000 tap Esc",
       {},
       10,
       saved_ann},
  });
}

// 39 sprites or 128 frames of 100 x 50: far more than 64 KB.
testing::Member big(const char* name, std::size_t count) {
  // At a byte a pixel an image takes 5,000 bytes: 39 of them make 195,000 and 128 make 640,000,
  // against the 65,536 that --memory=64 stands for. A smaller count must still exceed that, or the
  // case stops testing the failure.
  return {name, testing::image_records(std::vector<testing::Image>(count, testing::solid_image(100, 50, 9)))};
}

TEST(WholeProgram, BankAndMemoryFailuresSaveNothing) {
  // These all fail before the save, so both files must come back unchanged although the score
  // qualifies and a name is scripted. With the normal bank the sprites and frames do fit in 64 KB,
  // and the run gets as far as the zoom's buffers, where it ends with 203 instead of 255.
  std::vector<Case> cases = {
      {"no bank", {.with_bank = false}, kTypeAnn, {}, 255, kUnchanged, "Aborted: ("},
      {"too little memory for the sprites",
       {.replaced = {big("TOP5.BBK", 39)}},
       kTypeAnn,
       {"--memory=64", "-RUN"},
       255,
       kUnchanged,
       "error allocating memory:"},
      {"too little memory for the frames",
       {.replaced = {big("TRELK1.JFT", 128)}},
       kTypeAnn,
       {"--memory=64", "-RUN"},
       255,
       kUnchanged,
       "error allocating memory for frames"},
      {"no room for the zoom's buffers", {}, kTypeAnn, {"--memory=64", "-RUN"}, 203, kUnchanged},
      {"the launch argument missing", {}, kTypeAnn, {"RUN"}, 255, kUnchanged},
  };
  // Each of these members is loaded before the save. The member's name also serves as the case's
  // label.
  for (const char* member : {"GOVER.PCX", "STARS.PCX", "TOP5.BBK", "TRELK1.JFT"}) {
    cases.push_back({member, {.missing_member = member}, kTypeAnn, {}, 255, kUnchanged, "Aborted: ("});
  }
  // Byte 0 is the sound setting, and with 2 the program plays the music and so needs HISCORE.4MD.
  // The case after it leaves the byte alone and must get through without that member.
  const Bytes with_card = with_byte(kCfg, 0, 2);
  cases.push_back({"HISCORE.4MD with the card",
                   {.cfg = with_card, .missing_member = "HISCORE.4MD"},
                   kTypeAnn,
                   {},
                   255,
                   {{"TRELK.CFG", with_card}, {"TRELK.TOP", kTop}},
                   "Aborted: ("});
  cases.push_back({"HISCORE.4MD without music, which never reads it",
                   {.missing_member = "HISCORE.4MD"},
                   kTypeAnn,
                   {},
                   0,
                   saved("ann")});
  // The run fails with 255 and yet the new row is in the file, which pins the order: the save is
  // done before the table's picture is loaded.
  cases.push_back({"TERMINAL.PCX, read after the save",
                   {.missing_member = "TERMINAL.PCX"},
                   kTypeAnn,
                   {},
                   255,
                   saved("ann"),
                   "Aborted: ("});
  run_cases(cases);
}

// The zoom's two buffers (64,000 bytes) and the bank reader's work area
// (35,256 bytes) never fit together in 88 KB: the table's loads after the save
// work only when the save's memory was given back. The entry path itself, with
// the music too, needs less than that.
TEST(WholeProgram, TheEntryPathGivesItsMemoryBackBeforeTheTable) {
  const Bytes with_card = with_byte(kCfg, 0, 2);
  // In numbers: 88 KB is 90,112 bytes, while the buffers and the work area together need 99,256.
  // Neither is too big alone, so a run that ends with 0 has released the first before it took the
  // second. More memory here would let a leak pass unnoticed.
  run_cases({
      {"without music", {}, kTypeAnn, {"--memory=88", "-RUN"}, 0, saved("ann")},
      {"with the music",
       {.cfg = with_card},
       kTypeAnn,
       {"--memory=88", "-RUN"},
       0,
       {{"TRELK.CFG", with_card}, {"TRELK.TOP", table_with({"ann", 950, 0x23})}}},
  });
}

TEST(WholeProgram, EveryCardAndSoundSettingTakesTheEntryPath) {
  std::vector<Case> cases;
  // The paging byte in the settings is paired with the option for the matching card, and the two
  // have to change together.
  const std::pair<std::uint8_t, const char*> pagings[] = {{0, "--svga=tseng"},
                                                          {1, "--svga=trident"},
                                                          {2, "--svga=none"}};
  for (const auto& [paging, card] : pagings) {
    for (const std::uint8_t grey : {0, 1}) {
      // Three cards in colour and in grey make six cases. Byte 9 holds the paging and byte 2 the
      // grey display.
      const Bytes cfg = with_byte(with_byte(kCfg, 9, paging), 2, grey);
      cases.push_back({card,
                       {.cfg = cfg},
                       kTypeAnn,
                       {card, "-RUN"},
                       0,
                       {{"TRELK.CFG", cfg}, {"TRELK.TOP", table_with({"ann", 950, 0x23})}}});
    }
  }
  // The values run up to 255, the largest a byte can hold. The expected TRELK.CFG carries the same
  // value, so the program must neither stop on it nor write back another one.
  for (const std::uint8_t sound : {0, 1, 2, 3, 4, 5, 255}) {
    const Bytes cfg = with_byte(kCfg, 0, sound);
    cases.push_back({"a sound device",
                     {.cfg = cfg},
                     kTypeAnn,
                     {},
                     0,
                     {{"TRELK.CFG", cfg}, {"TRELK.TOP", table_with({"ann", 950, 0x23})}}});
  }
  run_cases(cases);
}

// Reads the pictures on the screen instead of the files, because a name drawn wrongly can still be
// saved correctly. The pictures are only compared within one card's run.
TEST(WholeProgram, StarsComeBackUnderTheNameAfterBackspaceOnEveryCard) {
  for (const auto& [paging, card] : {std::pair{0, "--svga=tseng"}, {1, "--svga=trident"}, {2, "--svga=none"}}) {
    TempDir dir;
    testing::write_picture_bank(dir);
    dir.write("TRELK.CFG", with_byte(kCfg, 9, static_cast<std::uint8_t>(paging)));
    // The keys are half a second apart, so each change is on the screen before the next key. The
    // times below have to follow this script: the picture before 9000 shows both letters, the one
    // before 9500 what Backspace left.
    const std::string script = "8000 type a\n8500 type b\n9000 tap Backspace\n9500 tap Enter\n";
    dir.write("keys.txt", Bytes(script.begin(), script.end()));
    ASSERT_EQ(testing::run_gameover(dir.path(), {card, "--keys", "keys.txt", "--record", "rec", "-RUN"}).exit_code, 0);
    const auto stars = testing::shown_before(dir / "rec", 8000);
    const auto a = testing::shown_before(dir / "rec", 8500);
    const auto ab = testing::shown_before(dir / "rec", 9000);
    const auto a_again = testing::shown_before(dir / "rec", 9500);
    // Two empty pictures are equal, so without this the last check could pass with nothing
    // recorded.
    ASSERT_FALSE(a.rgb.empty()) << card;
    EXPECT_NE(a.rgb, stars.rgb) << card << ": the A is drawn";
    EXPECT_NE(ab.rgb, a.rgb) << card << ": the B is drawn";
    // The whole picture is compared, so even one pixel left over from the B fails the test.
    EXPECT_EQ(a_again.rgb, a.rgb) << card << ": the stars are back where the B was";
  }
}

}  // namespace
}  // namespace trelk
