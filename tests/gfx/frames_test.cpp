/*
 * Loads frame sets from a bank member into the machine's heap and draws single frames to the
 * screen. Loading puts each whole frame in a block of its own, width and height words first and
 * pixels from offset 4, and stores the block's segment in FrameTable, where 0 means no frame. The
 * drawing tests bypass the table and hand over a frame placed in memory directly.
 */
#include "gfx/frames.h"

#include <gtest/gtest.h>

#include "gfx/frame_font.h"
#include "support/graphics_rig.h"
#include "support/message_end.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::image_records;
using testing::solid_image;

std::vector<Image> frames_of(int count) {
  std::vector<Image> images;
  // Widths go 0, 1, 2, 0 and so on, so frames 0, 3, 6 have no pixels; the colour is the frame
  // number, which tells the others apart.
  for (int k = 0; k < count; ++k) images.push_back(solid_image(std::uint16_t(k % 3), 2, std::uint8_t(k)));
  return images;
}

std::size_t loaded_frames(const FrameSet& frames) {
  std::size_t n = 0;
  while (n < FrameSet::kTableSize && frames.FrameTable[n] != 0) ++n;
  for (std::size_t k = n; k < FrameSet::kTableSize; ++k) {
    // More than the table can hold, so it fails a comparison with any real count.
    if (frames.FrameTable[k] != 0) return 1000;  // a gap: not loaded from frame 0 on
  }
  return n;
}

TEST(LoadFrames, EveryFrameTakesANumberAndAParagraphBlockEvenWhenEmpty) {
  const auto images = frames_of(6);
  GraphicsRig rig({.members = {{"F.JFT", image_records(images)}}});
  rig.frames.LoadFrames("f.jft");
  ASSERT_EQ(loaded_frames(rig.frames), 6u);
  Memory& memory = rig.machine.memory();
  for (std::size_t k = 0; k < 6; ++k) {
    const FarPtr frame{rig.frames.FrameTable[k], 0};
    EXPECT_EQ(memory.read16(frame), images[k].width) << k;
    EXPECT_EQ(memory.read16(frame.plus(2)), 2) << k;
    if (!images[k].pixels.empty()) {
      EXPECT_EQ(memory.read8(frame.plus(4)), images[k].pixels[0]) << k;
    }
  }
  EXPECT_EQ(rig.machine.dos().open("GAMEOVER.$$$", OpenMode::kRead).error, dos_error::kFileNotFound)
      << "the temporary file is gone";
}

TEST(LoadFrames, StopsAtTheTableEndAndDropsWhatIsNotAWholeFrame) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::size_t loaded;
  };
  auto cut = image_records(frames_of(4));
  // The last of the four frames is 0 wide, so its record is just the four-byte header, and the
  // byte removed comes from that header.
  cut.resize(cut.size() - 1);
  auto header_only = image_records(frames_of(2));
  header_only.insert(header_only.end(), {1, 0});
  const Case cases[] = {
      {"258 frames", image_records(frames_of(258)), 256},
      {"the last frame cut short", cut, 3},
      {"half a header after the last frame", header_only, 2},
      {"an empty member", {}, 0},
  };
  for (const Case& c : cases) {
    GraphicsRig rig({.members = {{"F.JFT", c.file}, {"PAD", {0}}}});
    // A non-zero filler makes entries left from before count as loaded, so the expected number
    // comes out only if the table is cleared first.
    rig.frames.FrameTable.fill(0x4321);
    const FarPtr before = rig.machine.run_time().mark();
    rig.frames.LoadFrames("f.jft");
    EXPECT_EQ(loaded_frames(rig.frames), c.loaded) << c.what << ": the table is emptied first";
    if (c.loaded == 0) {
      EXPECT_EQ(rig.machine.run_time().mark(), before) << c.what << ": nothing kept";
    }
  }
}

TEST(LoadFrames, NoRoomForAFrameEndsTheProgramWithItsMessage) {
  std::vector<Image> images = frames_of(3);
  // Needs 250 * 200 + 4 = 50,004 bytes, more than the whole 48 KB heap of 49,152, while the three
  // small frames before it fit.
  images.push_back(solid_image(250, 200, 3));
  GraphicsRig rig({.members = {{"F.JFT", image_records(images)}}, .heap_kb = 48});
  EXPECT_TRUE(testing::ends_with_message(
      rig.machine, [&] { rig.frames.LoadFrames("f.jft"); }, 255, "error allocating memory for frames"));
  EXPECT_EQ(loaded_frames(rig.frames), 3u) << "the frames before stay";
}

TEST(DrawFrame, FollowsTheSpriteClippingRule) {
  struct Case {
    const char* what;
    std::int16_t x, y;
    int first_column, columns;  // on row y (or 0), where the frame's pixels show
  };
  // The frame is 4 wide, so its last column is x + 3. At x = -3 that is column 0 and nothing is
  // drawn, although the column is on the screen; at -2 it is column 1, and columns 0 and 1 show.
  // On the right, 317 keeps 317 to 319.
  const Case cases[] = {
      {"last column on 319: whole", 316, 0, 316, 4},
      {"one further right: last column cut", 317, 0, 317, 3},
      {"last column on 0, not wholly inside: not drawn", -3, 0, 0, 0},
      {"last column on 1: two columns", -2, 0, 0, 2},
      {"last row on 199: whole", 0, 198, 0, 4},
  };
  for (const Case& c : cases) {
    GraphicsRig rig;
    rig.fill_page(0, 0xEE);
    rig.frames.DrawFrame(rig.place(solid_image(4, 2, 7)), FrameFont::kScreen, c.x, c.y);
    const int row = std::max<int>(c.y, 0);
    int first = -1;
    int count = 0;
    for (int x = 0; x < 320; ++x) {
      if (rig.screen(x, row) != 7) continue;
      if (first < 0) first = x;
      ++count;
    }
    EXPECT_EQ(count, c.columns) << c.what;
    // When nothing was drawn, first is still -1 and there is no column to compare.
    if (c.columns > 0) {
      EXPECT_EQ(first, c.first_column) << c.what;
    }
  }
}

}  // namespace
}  // namespace trelk
