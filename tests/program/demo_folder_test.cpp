// The demo folder that trelkdemo makes: its art keeps within what the
// program relies on, and the program runs on it the whole entry path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// Size of one picture as the 4 bytes ahead of its pixels give it. The pixels are stepped over and
// not kept, since the checks need only the dimensions.
struct Record {
  int width = 0;
  int height = 0;
};

// The records of a sprite bank or frame set; a file that does not split
// into whole records gives an empty list.
std::vector<Record> records(const std::vector<std::uint8_t>& file) {
  std::vector<Record> out;
  for (std::size_t at = 0; at + 4 <= file.size();) {
    // Both numbers are 16-bit with the low byte first: the bytes 40 01 32 00 (hex) give a width of
    // 320 and a height of 50.
    const Record r{file[at] | file[at + 1] << 8, file[at + 2] | file[at + 3] << 8};
    // One byte per pixel follows the header, so a 320 by 50 picture moves on by 16004. The product
    // is taken in size_t because two 16-bit sizes can exceed an int.
    at += 4 + std::size_t(r.width) * r.height;
    // Checked before the record is kept. A picture that runs past the end voids the whole list, so
    // the callers' count checks fail instead of passing on the records read so far.
    if (at > file.size()) return {};
    out.push_back(r);
  }
  return out;
}

TEST(DemoFolder, ArtFitsWhereTheProgramDrawsIt) {
  TempDir dir;
  ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
  for (const char* name : {"trelk.-0", "TRELK.CFG", "TRELK.TOP"}) EXPECT_TRUE(dir.exists(name)) << name;

  const auto sprites = records(dir.read("art/TOP5.BBK"));
  ASSERT_EQ(sprites.size(), 39u);
  for (std::size_t k = 0; k < sprites.size(); ++k) {
    // These two are larger pictures with limits of their own, checked against the bands below.
    if (k == 36 || k == 37) continue;
    EXPECT_LE(sprites[k].height, 50) << "glyph " << k;
    EXPECT_GT(sprites[k].width * sprites[k].height, 0) << "glyph " << k;
  }
  // At 98 %, from (36, 15) inside the 40 rows shown and from (102, 10) inside the 51.
  struct Band {
    std::size_t entry;
    int x, y, rows;
  };
  for (const Band band : {Band{36, 36, 15, 40}, Band{37, 102, 10, 51}}) {
    const Record r = sprites[band.entry];
    // The division rounds down. For entry 36 a width of 290 still fits (36 + 284 = 320) and 291
    // does not; its height may be 26 (15 + 25 = 40) but not 27.
    EXPECT_LE(band.x + 98 * r.width / 100, 320) << band.entry;
    EXPECT_LE(band.y + 98 * r.height / 100, band.rows) << band.entry;
  }

  const auto frames = records(dir.read("art/TRELK1.JFT"));
  // Frames are indexed by character code. The highest code in the prompt is 'y', 121, so 122
  // frames keep the loop below in range.
  ASSERT_GE(frames.size(), 122u);
  for (const char c : std::string("Enter your name")) {
    EXPECT_GT(frames[static_cast<std::uint8_t>(c)].width, 0) << "'" << c << "' has a glyph";
  }
}

TEST(DemoFolder, ProgramTakesTheEntryPathOnIt) {
  TempDir dir;
  ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"."}).exit_code, 0);
  // Taken before the run, as the program rewrites the file in place of the tool's table.
  const auto table = dir.read("TRELK.TOP");
  const auto result = testing::run_gameover(dir.path(), {"--headless", "-RUN"});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_NE(dir.read("TRELK.TOP"), table) << "the demo score entered the table";
}

TEST(DemoFolder, TheToolTakesNoOptionForItsFolder) {
  TempDir dir;
  for (const char* flag : {"--help", "-h"}) {
    const auto help = testing::run_binary("trelkdemo", dir.path(), {flag});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.standard_output.find("Usage: trelkdemo"), std::string::npos) << help.standard_output;
  }
  // No folder, an unknown option and two folders are all misuse: exit code 2 and the usage line on
  // standard error, where asking for help gives 0 and standard output.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--bogus"}, {"a", "b"}}) {
    const auto result = testing::run_binary("trelkdemo", dir.path(), args);
    EXPECT_EQ(result.exit_code, 2) << args.size();
    EXPECT_NE(result.standard_error.find("usage: trelkdemo DIR"), std::string::npos) << result.standard_error;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no folder named after an option";
}

// Sorted, because directory iteration has no fixed order. Capitals sort before small letters, so
// TRELK.CFG comes before art. Subfolders are listed by name but not entered.
std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DemoFolder, AGameFolderIsReplacedOnlyWithForceAndFileForFile) {
  TempDir dir;
  const std::vector<std::uint8_t> old{1, 2, 3};
  // Both names are in the opposite case to the one the tool gives them in an empty folder, so
  // finding them takes a match that ignores case.
  dir.write("TRELK.-0", old);
  dir.write("trelk.top", old);
  const auto refused = testing::run_binary("trelkdemo", dir.path(), {"."});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.standard_error.find("is a game folder already (TRELK.-0, trelk.top); --force replaces"),
            std::string::npos)
      << refused.standard_error;
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TRELK.-0", "trelk.top"})) << "nothing written";
  EXPECT_EQ(dir.read("trelk.top"), old);

  ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"--force", "."}).exit_code, 0);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TRELK.-0", "TRELK.CFG", "art", "trelk.top"}))
      << "each name once, in the case it had";
  // The three old bytes are gone: a full table is 100 bytes long.
  EXPECT_EQ(dir.read("trelk.top").size(), 100u);
  const auto result = testing::run_gameover(dir.path(), {"-RUN"});
  EXPECT_EQ(result.exit_code, 0) << "the new bank is the one read: " << result.standard_error;

  TempDir other;
  other.write("notes.txt", old);
  EXPECT_EQ(testing::run_binary("trelkdemo", other.path(), {"."}).exit_code, 0) << "a folder of other files is taken";
}

TEST(DemoFolder, HeadlessDemoTypesANameThatTheTableShows) {
  TempDir dir;
  testing::ChildProcess demo("bash", TRELK_SOURCE_DIR, {"tools/demo.sh", TRELK_BIN_DIR, (dir / "demo").string()},
                             {"DISPLAY=", "WAYLAND_DISPLAY="}, {.standard_output = dir / "out.txt"});
  // The script has to end before its output file and the table are read.
  ASSERT_EQ(demo.wait(), 0);
  const auto out = dir.read("out.txt");
  const std::string said(out.begin(), out.end());
  EXPECT_NE(said.find("exit code: 0"), std::string::npos) << said;
  const auto rows = dir.read("demo/TRELK.TOP");
  const std::string table(rows.begin(), rows.end());
  // The name stands behind its length, 4. The literal is split because "\x04demo" would read the d
  // and e as further hex digits.
  EXPECT_NE(table.find(std::string("\x04") + "demo"), std::string::npos) << "the name typed";
}

}  // namespace
}  // namespace trelk
