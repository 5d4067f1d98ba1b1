// A small program of pictures recorded headless: every stage shows in
// frames.tsv, a fade with one frame per step that changed the colours.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/headless_host.h"
#include "host/recorder.h"
#include "support/graphics_rig.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::image_records;
using testing::solid_image;

// Reads the first tab-separated field of each row as a number. The heading has to go first,
// because std::stoll throws on text that doesn't start with a number.
std::vector<std::int64_t> frame_times_ms(const std::filesystem::path& tsv) {
  std::ifstream in(tsv);
  std::vector<std::int64_t> times;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) times.push_back(std::stoll(line.substr(0, line.find('\t'))));
  return times;
}

// Int 10h function 12h with BL = 36h switches the video refresh: AL = 1 turns it off, AL = 0 turns
// it on again.
void set_screen_off(Machine& machine, bool off) {
  Registers regs;
  regs.ax = off ? 0x1201 : 0x1200;
  regs.bx = 0x0036;
  machine.int86(0x10, regs);
}

TEST(RecordedStages, PictureFadeInTextsAndFadeOutEachShowWithTheirFrames) {
  std::vector<std::uint8_t> pixels(320 * 200, 0);
  for (std::size_t i = 0; i < pixels.size(); i += 7) pixels[i] = 5;
  std::vector<Image> glyphs(39, solid_image(6, 8, 40));
  std::vector<Image> frames(128, solid_image(5, 7, 41));
  testing::TempDir out;
  GraphicsRig rig(
      {.members = {{"PIC.PCX", testing::pcx_file(320, 200, testing::pcx_code(pixels, 320), testing::sample_palette(0))},
                   {"TOP5.BBK", image_records(glyphs)},
                   {"F.JFT", image_records(frames)}},
       .picture_mode = false});
  HeadlessHost headless;
  Recorder recorder(headless, out / "rec");
  Machine& machine = rig.machine;
  machine.set_host(&recorder);
  // Converts the clock's ticks to milliseconds so that a stage's end can be compared with the
  // times read from frames.tsv.
  const auto stage_end = [&] {
    machine.delay_ms(100);  // the last change is shown at the next retrace
    return machine.now() * 1000 / kTicksPerSecond;
  };

  rig.video.ScreenInit();
  rig.sprites.LoadSpriteBank("top5.bbk");
  rig.frames.LoadFrames("f.jft");
  // The picture loads and the palette goes to black while the screen is off, so FadeOut's 64 steps
  // fall before `shown` and stay out of the counts below.
  set_screen_off(machine, true);
  rig.pcx.LoadPcx("pic.pcx");
  rig.video.FadeOut(0);
  set_screen_off(machine, false);
  const std::int64_t shown = stage_end();
  rig.video.FadeIn(0);
  const std::int64_t faded_in = stage_end();
  rig.sprite_text.DrawSpriteText(40, 70, "TRELK 0001234");
  const std::int64_t sprite_text = stage_end();
  rig.frame_font.DrawFrameText(95, 180, "Enter your name");
  const std::int64_t frame_text = stage_end();
  rig.video.FadeOut(0);
  const std::int64_t faded_out = stage_end();
  machine.present();
  // The recorder must be finished before its frames.tsv is read.
  recorder.finish();

  const auto times = frame_times_ms(out / "rec" / "frames.tsv");
  // Open at the start and closed at the end, so a frame exactly on a stage's end counts for that
  // stage and not for the next one too.
  const auto frames_in = [&](std::int64_t from, std::int64_t to) {
    return std::count_if(times.begin(), times.end(), [&](std::int64_t t) { return t > from && t <= to; });
  };
  // The palette's largest value is 63: 64 steps, of which the last changes nothing.
  EXPECT_EQ(frames_in(shown, faded_in), 63) << "fade in";
  // A text changes the picture once, however many glyphs it has.
  EXPECT_EQ(frames_in(faded_in, sprite_text), 1) << "sprite-font text";
  EXPECT_EQ(frames_in(sprite_text, frame_text), 1) << "frame-font text";
  EXPECT_EQ(frames_in(frame_text, faded_out), 63) << "fade out";
  // The bound lies one past the last recorded time, so a late frame could not escape the count.
  EXPECT_EQ(frames_in(faded_out, times.back() + 1), 0) << "black at the end, nothing more";
  // Starting from -1 lets a frame at time 0 count.
  EXPECT_GE(frames_in(-1, shown), 1) << "the mode set before the picture";
}

}  // namespace
}  // namespace trelk
