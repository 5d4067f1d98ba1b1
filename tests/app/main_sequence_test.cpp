// The sequence's pictures, run in-process on the small picture bank: what the
// table display leaves on page 0, and the prompt that the entry path writes
// on page 1 as well (nothing else draws there).
#include "app/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/program.h"
#include "app/sprite_text.h"
#include "support/native_program.h"
#include "support/picture_files.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::Row;
using testing::TempDir;

constexpr std::uint8_t kGlyph = 200;  // every sprite of the small bank
constexpr std::uint8_t kFrame = 203;  // every frame of the small bank
constexpr std::size_t kPage = 0x10000;

struct ProgramRun {
  explicit ProgramRun(const TempDir& dir, std::vector<std::string> args = {"-RUN"})
      : machine(config(dir, std::move(args))), program(machine), code(program.run()) {}
  static MachineConfig config(const TempDir& dir, std::vector<std::string> args) {
    MachineConfig c;
    c.directory = dir.path();
    c.args = {"C:\\GAMEOVER.EXE"};
    c.args.insert(c.args.end(), args.begin(), args.end());
    return c;
  }
  // Pixels of colour `colour` on row y of a page, columns [from, to).
  int count(int page, int y, int from, int to, std::uint8_t colour) {
    int n = 0;
    for (int x = from; x < to; ++x) n += machine.vga().ram()[page * kPage + std::size_t(y) * 320 + x] == colour;
    return n;
  }
  Machine machine;
  Program program;
  std::uint8_t code;
};

TEST(MainSequence, TableShowsTheRowsThatPassTheirChecksum) {
  TempDir dir;
  testing::write_picture_bank(dir);
  auto table = testing::table_bytes(testing::sample_rows());
  table[2 * 20 + 16] ^= 1;  // row 3's name sum no longer matches
  dir.write("TRELK.TOP", table);
  dir.write("TRELK.CFG", testing::settings_bytes(10));
  ProgramRun run(dir);
  ASSERT_EQ(run.code, 0);
  const int rows_y[] = {70, 94, 111, 128, 145};
  for (int r = 0; r < 5; ++r) {
    const int y = rows_y[r];
    const bool shown = r != 2;
    EXPECT_EQ(run.count(0, y, 40, 150, kGlyph) > 0, shown) << "name of row " << r + 1;
    EXPECT_EQ(run.count(0, y, 160, 250, kGlyph) > 0, shown) << "score of row " << r + 1;
    EXPECT_EQ(run.count(0, y, 260, 320, kGlyph) > 0, shown) << "level of row " << r + 1;
  }
  EXPECT_EQ(run.count(0, 69, 0, 320, kGlyph), 0) << "the first row's top line is 70";
  EXPECT_EQ(run.count(1, 180, 95, 320, kFrame), 0) << "no prompt: the score did not qualify";
}

TEST(MainSequence, EmptyTableShowsSevenZerosAndLevelZeroPointZero) {
  TempDir dir;
  testing::write_picture_bank(dir);
  ProgramRun run(dir);
  ASSERT_EQ(run.code, 0);
  // The small bank's "0" is 5 wide, its full stop 5 wide at 12 rows down.
  for (const int y : {70, 94, 111, 128, 145}) {
    EXPECT_EQ(run.count(0, y, 40, 150, kGlyph), 0) << "empty name at " << y;
    EXPECT_EQ(run.count(0, y, 160, 250, kGlyph), 7 * 5) << "0000000 at " << y;
    EXPECT_EQ(run.count(0, y, 260, 320, kGlyph), 2 * 5) << "0.0 at " << y;
    EXPECT_EQ(run.count(0, y + 12, 260 + 6, 260 + 6 + 5, kGlyph), 5) << "the point at " << y;
  }
}

// The sequence's two waits in machine time, on the entry path: from the
// game-over picture's unblanking to the next blanking, and from the table's
// last fade-in write to the fade-out's first retrace poll. A wait of n ms is
// n x ticks_from_ms(1) of machine time exactly, the waits' own checks cost
// nothing, and only the timer's interrupts, taken while waiting, may carry a
// wait a little past its end.
TEST(MainSequence, GameOverPictureAndTableWaitTheirMachineTime) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  dir.write("TRELK.CFG", testing::settings_bytes(950, 2, 3));
  Machine machine(ProgramRun::config(dir, {"-RUN"}));
  std::vector<std::pair<Ticks, std::uint16_t>> screen_calls;  // AX of INT 10h AH=12h, BL=36h
  const FarPtr video = machine.cpu().vector(0x10);
  const RoutineHandle spy = testing::hook_vector(machine, 0x10, [&](Registers& r) {
    if (r.ah() == 0x12 && (r.bx & 0xFF) == 0x36) screen_calls.emplace_back(machine.now(), r.ax);
    machine.cpu().call_as_interrupt(video, r);
  });
  std::vector<Ticks> palette_events;  // DAC data writes and retrace polls
  machine.ports().set_watch([&](std::uint16_t port, std::uint8_t, bool write) {
    if ((port == 0x3C9 && write) || (port == 0x3DA && !write)) palette_events.push_back(machine.now());
  });
  testing::feed_script(machine, "8000 type ann\n9000 tap Enter\n");
  Program program(machine);
  ASSERT_EQ(program.run(), 0);

  // Blank, unblank (the game-over picture), blank (the stars), unblank, blank and unblank (the table).
  ASSERT_EQ(screen_calls.size(), 6u);
  ASSERT_EQ(screen_calls[1].second, 0x1200);
  ASSERT_EQ(screen_calls[2].second, 0x1201);
  const Ticks game_over = screen_calls[2].first - screen_calls[1].first;
  EXPECT_GE(game_over, 2000 * ticks_from_ms(1));
  EXPECT_LT(game_over, 2000 * ticks_from_ms(1) + ticks_from_ms(1));

  // The table's wait is the longest stretch without a palette write or a poll after it comes back.
  Ticks table = 0;
  for (std::size_t i = 1; i < palette_events.size(); ++i) {
    if (palette_events[i - 1] > screen_calls[5].first)
      table = std::max(table, palette_events[i] - palette_events[i - 1]);
  }
  EXPECT_GE(table, 5000 * ticks_from_ms(1));
  EXPECT_LT(table, 5000 * ticks_from_ms(1) + ticks_from_ms(1));
  machine.ports().set_watch({});
}

// The screen comes back (INT 10h AX=1200h, BL=36h) on the game-over picture
// with the card already playing the song.
TEST(MainSequence, GameOverPictureAppearsWithTheMusicAlreadyPlaying) {
  TempDir dir;
  testing::write_picture_bank(dir);
  auto cfg = testing::settings_bytes(10);
  cfg[0] = 2;
  dir.write("TRELK.CFG", cfg);
  Machine machine(ProgramRun::config(dir, {"-RUN"}));
  Program program(machine);
  std::vector<bool> playing_at_unblank;
  const FarPtr bios = machine.cpu().vector(0x10);
  const RoutineHandle spy = testing::hook_vector(machine, 0x10, [&](Registers& r) {
    if (r.ax == 0x1200 && r.bx == 0x0036) {
      playing_at_unblank.push_back(machine.sound_card()->playing() && program.units().player.PlayerHalted == 0);
    }
    machine.cpu().call_as_interrupt(bios, r);
  });
  ASSERT_EQ(program.run(), 0);
  ASSERT_FALSE(playing_at_unblank.empty());
  EXPECT_TRUE(playing_at_unblank.front());
}

TEST(MainSequence, EntryPathWritesThePromptOnBothPages) {
  TempDir dir;
  testing::write_picture_bank(dir);
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  dir.write("TRELK.CFG", testing::settings_bytes(950));
  ProgramRun run(dir);
  ASSERT_EQ(run.code, 0);
  // "Enter your name": 15 frames 4 wide, 5 apart, from x = 95.
  EXPECT_EQ(run.count(1, 180, 0, 320, kFrame), 15 * 4);
  EXPECT_EQ(run.count(1, 180, 95, 99, kFrame), 4);
  EXPECT_EQ(run.count(1, 179, 0, 320, kFrame), 0);
  EXPECT_EQ(run.machine.vga().write_bank(), 0) << "the table text went back to page 0";
}

// No key: the entry times out with one redraw, whose background goes through
// page 1, where the prompt left the write page; the name itself goes to page 0.
TEST(MainSequence, FirstNameRedrawPutsTheBackgroundThroughThePromptsPage) {
  for (const auto& [paging, card] : {std::pair{0, SvgaCard::kTseng}, {1, SvgaCard::kTrident}}) {
    TempDir dir;
    testing::write_picture_bank(dir);
    dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
    auto cfg = testing::settings_bytes(950);
    cfg[9] = static_cast<std::uint8_t>(paging);
    dir.write("TRELK.CFG", cfg);
    MachineConfig config = ProgramRun::config(dir, {"-RUN"});
    config.svga = card;
    Machine machine(config);
    Program program(machine);
    ASSERT_EQ(program.run(), 0) << paging;
    const auto page1 = machine.vga().ram().subspan(kPage);
    for (int y = 100; y < 150; ++y) {
      const auto row = page1.subspan(std::size_t(y) * 320, 320);
      ASSERT_EQ(std::count(row.begin(), row.end(), 0), 0) << paging << ": row " << y << " is the stars";
    }
    const auto row150 = page1.subspan(150 * 320, 320);
    EXPECT_EQ(std::count(row150.begin(), row150.end(), 0), 320) << paging << ": row 150 is not put back";
    EXPECT_EQ(std::count(page1.begin(), page1.end(), kGlyph), 0) << paging << ": no name on page 1";
  }
}

// The small bank with every glyph in a colour of its own (kFirstGlyphColour
// + its entry), so that the text on the screen can be read back.
constexpr std::uint8_t kFirstGlyphColour = 100;
constexpr std::size_t kGlyphs = 39;

void write_bank_with_readable_glyphs(const TempDir& dir) {
  std::vector<testing::Image> glyphs;
  for (std::size_t k = 0; k < kGlyphs; ++k) {
    glyphs.push_back(testing::solid_image(static_cast<std::uint16_t>(3 + k % 4), 5,
                                          static_cast<std::uint8_t>(kFirstGlyphColour + k)));
  }
  auto members = testing::picture_members();
  for (testing::Member& m : members) {
    if (m.name == "TOP5.BBK") m.data = testing::image_records(glyphs);
  }
  dir.write("trelk.-0", testing::bank_bytes(members));
}

char glyph_char(std::size_t entry) {
  if (entry < SpriteText::kFirstDigit) return static_cast<char>('A' + entry);
  if (entry < SpriteText::kFullStop) return static_cast<char>('0' + entry - SpriteText::kFirstDigit);
  return '.';
}

// The text that starts at (x, y) on page 0, read from the glyphs' colours: a
// glyph begins where its colour begins, on the top line, or on the full
// stop's line below it.
std::string text_at(ProgramRun& run, int y, int from, int to) {
  std::map<int, char> found;
  for (const int line : {y, y + SpriteText::kFullStopDrop}) {
    std::uint8_t before = 0;
    for (int x = from; x < to; ++x) {
      const std::uint8_t c = run.machine.vga().ram()[std::size_t(line) * 320 + x];
      const bool glyph = c >= kFirstGlyphColour && c < kFirstGlyphColour + kGlyphs;
      if (glyph && c != before) found[x] = glyph_char(c - kFirstGlyphColour);
      before = c;
    }
  }
  std::string text;
  for (const auto& [x, c] : found) text += c;
  return text;
}

TEST(MainSequence, TableRowsAreDrawnWithTheirOwnGlyphs) {
  TempDir dir;
  write_bank_with_readable_glyphs(dir);
  dir.write("TRELK.TOP", testing::table_bytes({{"kit", 9876543, 0x45},
                                               {"bo", 1234567, 0x9C},
                                               {"cy", 700, 0x25},
                                               {"dorabelina", 60, 0x13},  // the longest name
                                               {"ed", 5, 0x0F}}));
  dir.write("TRELK.CFG", testing::settings_bytes(1));
  ProgramRun run(dir);
  ASSERT_EQ(run.code, 0);
  struct Row {
    int y;
    const char* name;
    const char* score;
    const char* level;
  };
  const Row rows[] = {{70, "KIT", "9876543", "4.5"},
                      {94, "BO", "1234567", "9.12"},
                      {111, "CY", "0000700", "2.5"},
                      {128, "DORABELINA", "0000060", "1.3"},
                      {145, "ED", "0000005", "0.15"}};
  for (const Row& r : rows) {
    EXPECT_EQ(text_at(run, r.y, 40, 160), r.name) << "row at " << r.y;
    EXPECT_EQ(text_at(run, r.y, 160, 260), r.score) << "row at " << r.y;
    EXPECT_EQ(text_at(run, r.y, 260, 320), r.level) << "row at " << r.y;
  }
}

}  // namespace
}  // namespace trelk
