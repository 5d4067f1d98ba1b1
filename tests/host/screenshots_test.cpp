/*
 * Takes screenshots into temporary folders and checks both the name chosen and the PNG read back.
 * A shot gets the lowest free number from 0000 to 9999, and a name already taken by a file or a
 * link is passed over. When a shot cannot be saved, take throws std::runtime_error, whereas
 * check_screenshot_folder returns its complaint as an optional string.
 */
#include "host/screenshots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "host/screenshot_folder.h"
#include "support/recording.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::read_png;
using testing::RgbPicture;
using testing::TempDir;

// A 320x200 picture of three colours in vertical stripes.
Frame striped_picture() {
  Frame frame;
  for (int y = 0; y < Vga::kHeight; ++y) {
    for (int x = 0; x < Vga::kWidth; ++x) {
      // The levels are 0, 100 and 200 with blues of 255, 155 and 55, which makes the three colours
      // the palette is expected to hold.
      const std::uint8_t level = static_cast<std::uint8_t>(x % 3 * 100);
      frame.bytes.insert(frame.bytes.end(), {level, 0, static_cast<std::uint8_t>(255 - level)});
    }
  }
  return frame;
}

TEST(Screenshots, ThePictureAtItsPaletteAsTheNextFreeName) {
  TempDir dir;
  dir.write("trelk0000.png", {1});  // someone else's file stays
  Screenshots shots(dir.path());
  const Frame picture = striped_picture();
  EXPECT_EQ(shots.take(picture), dir / "trelk0001.png");
  EXPECT_EQ(shots.take(picture), dir / "trelk0002.png");
  EXPECT_EQ(dir.read("trelk0000.png"), std::vector<std::uint8_t>{1});

  const RgbPicture png = read_png(dir / "trelk0001.png");
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_TRUE(png.colour_mapped);
  EXPECT_EQ(png.colours, 3);
  // The palette must lose nothing: expanded back to RGB, the file equals the frame byte for byte.
  EXPECT_EQ(png.rgb, picture.bytes);
}

TEST(Screenshots, NumbersFromNoughtToTheLastOfFourDigitsAndThenSaySo) {
  TempDir dir;
  dir.write("trelk0001.png", {1});
  Screenshots shots(dir.path());
  EXPECT_EQ(shots.take(striped_picture()), dir / "trelk0000.png");
  // The gap at 0000 was filled first; 0001 exists, so the next number is 0002.
  EXPECT_EQ(shots.take(striped_picture()), dir / "trelk0002.png");

  TempDir full;
  char name[24];
  // Stopping short of kMaxNumber leaves just trelk9999.png free.
  for (int n = 0; n < Screenshots::kMaxNumber; ++n) {
    std::snprintf(name, sizeof name, "trelk%04d.png", n);
    full.write(name, {});
  }
  Screenshots last(full.path());
  EXPECT_EQ(last.take(striped_picture()), full / "trelk9999.png");
  try {
    last.take(striped_picture());
    ADD_FAILURE() << "no number is left";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no free screenshot name"), std::string::npos) << e.what();
  }
}

TEST(Screenshots, AFolderIsCheckedBeforeTheRun) {
  TempDir dir;
  dir.write("file", {1});
  // An empty result means that the folder can be used.
  EXPECT_EQ(check_screenshot_folder(dir.path()), std::nullopt);
  EXPECT_EQ(check_screenshot_folder(dir / "file"), (dir / "file").string() + " is not a folder");
  EXPECT_EQ(check_screenshot_folder(dir / "missing"), (dir / "missing").string() + " is not a folder");
}

TEST(Screenshots, ATextScreenInTheTextFont) {
  TempDir dir;
  Frame text;
  text.kind = Frame::Kind::kText;
  text.bytes.assign(std::size_t{Frame::kTextColumns} * Frame::kTextRows, ' ');
  text.bytes[0] = 'A';
  const RgbPicture png = read_png(Screenshots(dir.path()).take(text));
  EXPECT_EQ(png.width, ScreenImage::kTextWidth);
  EXPECT_EQ(png.height, ScreenImage::kTextHeight);
  EXPECT_EQ(png.colours, 2);
  std::set<std::uint8_t> inked_rows;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      // The background is black, so a non-zero red byte is enough to tell ink. Rows stay below 200
      // and fit the byte.
      if (png.rgb[(std::size_t(y) * png.width + x) * 3] != 0) inked_rows.insert(static_cast<std::uint8_t>(y));
    }
  }
  // The set must not be empty, since the next check dereferences its last and therefore largest
  // row.
  ASSERT_FALSE(inked_rows.empty());
  EXPECT_LT(*inked_rows.rbegin(), TextFont::kHeight) << "only the first cell has ink";
}

TEST(Screenshots, NeverWritesThroughALinkAndSaysWhyItFails) {
  TempDir dir;
  const std::filesystem::path target = dir / "outside";
  // The link's target does not exist, so a test that follows links would call trelk0000.png free,
  // and writing there would create the file outside.
  std::filesystem::create_symlink(target, dir / "trelk0000.png");
  Screenshots shots(dir.path());
  EXPECT_EQ(shots.take(striped_picture()), dir / "trelk0001.png");
  EXPECT_FALSE(std::filesystem::exists(target));

  // Construction is outside the try block: a missing folder is reported by take, not by the
  // constructor.
  Screenshots nowhere(dir / "missing");
  try {
    nowhere.take(striped_picture());
    ADD_FAILURE() << "a missing folder must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "missing" / "trelk0000.png").string() + ": cannot create: No such file or directory");
  }
}

}  // namespace
}  // namespace trelk
