// The sequence's timeline read back from headless recordings of the whole
// program on the small picture bank: how long each picture stays, the order
// of blanking, fades and unblanking, the zooms pass by pass, the time-out's
// length and the grey display.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::RgbPicture;
using testing::TempDir;

struct Shown {
  std::int64_t ms = 0;
  RgbPicture picture;
};

std::uint64_t brightness(const RgbPicture& p) {
  std::uint64_t sum = 0;
  for (const std::uint8_t v : p.rgb) sum += v;
  return sum;
}

bool is_black(const RgbPicture& p) { return brightness(p) == 0; }

bool is_grey(const RgbPicture& p) {
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    if (p.rgb[i] != p.rgb[i + 1] || p.rgb[i] != p.rgb[i + 2]) return false;
  }
  return true;
}

struct Recorded {
  std::string script;
  std::vector<std::string> options = {};
  std::int32_t score = 950;
  std::uint8_t grey = 0;
};

// The pictures of the run in the order shown (the text screen before the
// mode set left out), and the exit code.
std::vector<Shown> record(const Recorded& run) {
  TempDir dir;
  testing::write_picture_bank(dir);
  auto cfg = testing::settings_bytes(run.score, 2, 3);
  cfg[2] = run.grey;
  dir.write("TRELK.CFG", cfg);
  dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
  dir.write("keys.txt", std::vector<std::uint8_t>(run.script.begin(), run.script.end()));
  std::vector<std::string> args{"--keys", "keys.txt", "--record", "rec"};
  args.insert(args.end(), run.options.begin(), run.options.end());
  args.push_back("-RUN");
  const auto result = testing::run_gameover(dir.path(), args);
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  std::vector<Shown> shown;
  for (const auto& frame : testing::recorded_frames(dir / "rec")) {
    if (frame.file.ends_with(".png")) shown.push_back({frame.ms, testing::read_png(dir / "rec" / frame.file)});
  }
  return shown;
}

// Within three fade steps of each other in every channel.
bool near(const RgbPicture& a, const RgbPicture& b) {
  return std::ranges::equal(a.rgb, b.rgb, [](std::uint8_t x, std::uint8_t y) { return std::abs(x - y) <= 12; });
}

std::int64_t lasts(const std::vector<Shown>& shown, std::size_t i) { return shown[i + 1].ms - shown[i].ms; }

TEST(Timeline, PicturesStayTheirTimeAndTheTableFadesInFromBlackOnBothPaths) {
  const Recorded runs[] = {{"", {}, 20}, {"8000 type ann\n9000 tap Enter\n"}};
  for (const Recorded& run : runs) {
    const bool entry = run.score == 950;
    const std::vector<Shown> shown = record(run);
    ASSERT_GT(shown.size(), 10u);
    EXPECT_TRUE(is_black(shown[0].picture)) << "the mode set shows black first";
    // The game-over picture comes whole, without a fade, and stays two seconds.
    ASSERT_FALSE(is_black(shown[1].picture)) << entry;
    EXPECT_TRUE(is_black(shown[2].picture)) << entry << ": blanked after the game-over picture";
    EXPECT_GE(lasts(shown, 1), 2000) << entry;
    EXPECT_LE(lasts(shown, 1), 2100) << entry;

    // The table: the longest picture, five seconds.
    std::size_t table = 0;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) table = lasts(shown, i) > lasts(shown, table) ? i : table;
    EXPECT_GE(lasts(shown, table), 5000) << entry;
    EXPECT_LE(lasts(shown, table), 5100) << entry;
    // Before it, a fade in from black that never shows the full colours early.
    std::size_t first = table;
    while (first > 0 && !is_black(shown[first - 1].picture)) --first;
    ASSERT_GT(first, 2u) << entry;
    EXPECT_LT(brightness(shown[first].picture) * 16, brightness(shown[table].picture)) << entry;
    for (std::size_t i = 0; i < first; ++i) {
      EXPECT_FALSE(near(shown[i].picture, shown[table].picture)) << entry << ": the table flashed at " << shown[i].ms;
    }
    EXPECT_GT(table - first, 30u) << entry << ": fade steps";
    for (std::size_t i = first; i < table; ++i) {
      EXPECT_LT(brightness(shown[i].picture), brightness(shown[i + 1].picture)) << entry << " at " << shown[i].ms;
    }
    // After it, a fade out to black, and nothing more.
    EXPECT_GT(shown.size() - table, 30u) << entry << ": fade steps";
    for (std::size_t i = table; i + 1 < shown.size(); ++i) {
      EXPECT_GT(brightness(shown[i].picture), brightness(shown[i + 1].picture)) << entry << " at " << shown[i].ms;
    }
    EXPECT_TRUE(is_black(shown.back().picture)) << entry;
  }
}

TEST(Timeline, EntryFadesOutBeforeTheTableIsLoaded) {
  const std::vector<Shown> shown = record({"8000 type ann\n9000 tap Enter\n"});
  const auto black = std::ranges::find_if(shown, [](const Shown& s) { return s.ms > 9000 && is_black(s.picture); });
  ASSERT_NE(black, shown.end());
  auto fade = black;
  while (fade != shown.begin() && brightness(std::prev(fade)->picture) > brightness(fade->picture)) --fade;
  EXPECT_GT(black - fade, 30) << "fade steps";
  EXPECT_GT(fade->ms, 9000) << "after the name's last redraw";
}

// The pixels in rows [top, bottom) that differ from `stars`: their box.
struct Box {
  int left = 320, top = 200, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  friend bool operator==(const Box&, const Box&) = default;
};

Box changed(const RgbPicture& stars, const RgbPicture& p, int top, int bottom) {
  Box box;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (std::equal(p.at(x, y), p.at(x, y) + 3, stars.at(x, y))) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

TEST(Timeline, EachZoomPassMovesTheSpriteTwoPixelsLeftToItsLastPlace) {
  // A slow video bus makes every pass show for several pictures.
  const std::vector<Shown> shown = record({"", {"--speed=10"}});
  ASSERT_GT(shown.size(), 3u);
  const RgbPicture& stars = shown[3].picture;
  std::set<int> first_left;
  std::set<int> second_left;
  Box first_last;
  Box second_last;
  for (std::size_t i = 4; i < shown.size() && changed(stars, shown[i].picture, 100, 200).empty(); ++i) {
    const Box first = changed(stars, shown[i].picture, 0, 40);
    const Box second = changed(stars, shown[i].picture, 40, 100);
    if (!first.empty() && second.empty()) {
      first_left.insert(first.left);
      first_last = first;
    }
    if (!second.empty()) {
      second_left.insert(second.left);
      second_last = second;
    }
  }
  // Below 10 % the small bank's sprites are less than a row high; the pass
  // at 100 % is not drawn.
  std::set<int> first_expected;
  std::set<int> second_expected;
  for (int k = 10; k < 100; k += 2) {
    first_expected.insert(134 - k);
    second_expected.insert(200 - k);
  }
  EXPECT_EQ(first_left, first_expected);
  EXPECT_EQ(second_left, second_expected);
  // At 98 %: 40 x 10 becomes 39 x 9 at (36, 15); 30 x 12 becomes 29 x 11 at (102, 40 + 10).
  EXPECT_EQ(first_last, (Box{36, 15, 36 + 38, 15 + 8}));
  EXPECT_EQ(second_last, (Box{102, 50, 102 + 28, 50 + 10}));
}

TEST(Timeline, TimeOutComesThirtyNineToFortyStepsAfterTheLastKey) {
  const double step_ms = 61 * 1000 / 54.0024;
  struct Case {
    const char* what;
    const char* script;
    std::int64_t last_key_ms;  // 0: the entry's start, the prompt's picture
  };
  const Case cases[] = {
      {"nothing typed", "", 0},
      {"two letters", "8000 type jo\n", 8120},
      {"an arrow key at 44 s starts it again", "8000 type a\n52000 tap Left\n", 52000},
  };
  for (const Case& c : cases) {
    const std::vector<Shown> shown = record({c.script});
    std::int64_t last_key = c.last_key_ms;
    if (last_key == 0) {
      // The prompt comes in the last picture of the zoom's run of changes.
      for (std::size_t i = 3; i + 1 < shown.size(); ++i) {
        if (lasts(shown, i) > 1000) {
          last_key = shown[i].ms;
          break;
        }
      }
    }
    // The time-out's Enter redraws the name: the first change after the last key's.
    const auto end = std::ranges::find_if(shown, [&](const Shown& s) { return s.ms > last_key + 1000; });
    ASSERT_NE(end, shown.end()) << c.what;
    EXPECT_GE(double(end->ms - last_key), 39 * step_ms - 20) << c.what;
    EXPECT_LE(double(end->ms - last_key), 40 * step_ms + 20) << c.what;
  }
}

TEST(Timeline, GreyDisplayShowsEveryPictureInGrey) {
  for (const std::int32_t score : {20, 950}) {
    const std::vector<Shown> shown = record({"8000 type ann\n9000 tap Enter\n", {}, score, 1});
    ASSERT_GT(shown.size(), 10u);
    for (const Shown& s : shown) EXPECT_TRUE(is_grey(s.picture)) << score << " at " << s.ms;
  }
  const std::vector<Shown> colour = record({"8000 type ann\n9000 tap Enter\n"});
  EXPECT_TRUE(std::ranges::any_of(colour, [](const Shown& s) { return !is_grey(s.picture); }));
}

}  // namespace
}  // namespace trelk
