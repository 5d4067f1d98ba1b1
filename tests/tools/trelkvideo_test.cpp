// The video tool on the demo's own recording, read back through the FFmpeg
// libraries: the length, the pictures at their times, the sound in step; and
// on small folders of its own for the errors and the progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/png_file.h"
#include "formats/wav_file.h"
#include "host/recorder.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/video_file.h"

namespace trelk {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// One frame at 70 a second, about 14.29 ms. It is the tolerance for lengths and for the start of
// the sound, so a length in whole ms may be 14 off but not 15.
constexpr double kFrameMs = 1000.0 / 70;

// Relative names in `args`, such as "rec" and "out.gif", are looked up in `dir`, which is why the
// tests can expect messages with short paths.
testing::ProcessResult trelkvideo(const fs::path& dir, const std::vector<std::string>& args) {
  return testing::run_binary("trelkvideo", dir, args);
}

// The recorded picture as the video shows it at `scale`: each column `scale`
// times, each row of the 4:3 screen the picture row under its centre.
testing::RgbPicture scaled(const testing::RgbPicture& picture, int scale) {
  // The size comes from the 320x200 screen and not from `picture`, so `picture` has to be that
  // size. The 200 rows become 240 at scale 1, which makes the screen 4:3.
  testing::RgbPicture out;
  out.width = 320 * scale;
  out.height = 240 * scale;
  out.rgb.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
  std::uint8_t* to = out.rgb.data();
  for (int y = 0; y < out.height; ++y) {
    // At scale 1, video rows 0 to 5 take picture rows 0, 1, 2, 2, 3, 4, so one row in five is
    // doubled. The last, y = 239, gives 199.58 and so row 199, which keeps the index inside the
    // picture.
    const int row = static_cast<int>(std::floor((y + 0.5) * 200 / out.height));
    for (int x = 0; x < out.width; ++x, to += 3) std::memcpy(to, picture.at(x / scale, row), 3);
  }
  return out;
}

// Peak signal to noise ratio in dB over all colour bytes, higher for closer pictures and infinite
// for equal ones. A difference of 1 in every byte gives about 48 dB; 35 dB allows a root mean
// square error of about 4.5. The loop runs over the bytes of `a`, so `b` must be at least as long:
// compare the sizes first.
double psnr(const testing::RgbPicture& a, const testing::RgbPicture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    const double d = double(a.rgb[i]) - double(b.rgb[i]);
    sum += d * d;
  }
  const double mse = sum / double(a.rgb.size());
  return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The demo run of the README's pictures, recorded once for every test here.
class TrelkvideoDemo : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so the recording is shared and
  // the tests must not change it.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    ASSERT_EQ(testing::run_binary("trelkdemo", dir_->path(), {"demo"}).exit_code, 0);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads it.
    std::ofstream(*dir_ / "keys") << "9000 type ADA\n9500 tap Enter\n";
    // The game gets its paths relative to the demo folder, so "../rec" and "../keys" lie beside it
    // in `dir_`, where `recording()` looks.
    const auto run = testing::run_gameover(*dir_ / "demo", {"--record", "../rec", "--keys", "../keys", "-RUN"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  }
  // Lets go of the folder when the suite ends instead of leaving it to the destruction of statics
  // at program exit.
  static void TearDownTestSuite() { dir_.reset(); }

  static fs::path recording() { return *dir_ / "rec"; }

  // Times less than a frame after the first pictures of some length began
  // and before they ended: a picture early or late by a frame is not there.
  static std::vector<std::int64_t> picture_times() {
    const auto frames = testing::recorded_frames(recording());
    std::vector<std::int64_t> times;
    // The first picture is passed over, and so is the last, which has no next entry to tell when
    // it ended. Each picture taken adds two times, so six of them fill the 12 that the test asks
    // for.
    for (std::size_t i = 1; i + 1 < frames.size() && times.size() < 12; ++i) {
      // With at least 40 ms between the entries, the two times are at least 16 ms apart and stay
      // in ascending order: a picture from 100 to 140 ms gives 112 and 128.
      if (frames[i].file.ends_with(".png") && frames[i + 1].ms - frames[i].ms >= 40) {
        times.push_back(frames[i].ms + 12);
        times.push_back(frames[i + 1].ms - 12);
      }
    }
    return times;
  }

  // The time of the first sample of the recording's sound that reaches `level`.
  static double first_recorded_sound_ms(int level) {
    const auto wav = dir_->read("rec/audio.wav");
    // Samples start after the 44 bytes of a plain WAV header and take two bytes each. Testing `at
    // + 1` keeps the second byte in range, also for a file that is empty or ends on an odd byte.
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
      // Low byte first; the cast brings back the sign. Bytes 0x60 0xF0 make 0xF060, which is -4000
      // and reaches a level of 4000 through its absolute value.
      const auto sample = static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8);
      if (std::abs(sample) >= level) return double(at - 44) / 2 * 1000 / Recorder::kAudioRateHz;
    }
    // No sample was loud enough. The caller demands a time above 0, so silence fails the test
    // there instead of being compared.
    return -1;
  }

  // The length by the sound: bytes after the header, halved to samples, then turned into ms and
  // rounded down. The multiplication comes before the division by the rate, or whole seconds would
  // be all that is left. The subtraction is unsigned, so the file must have its full header.
  static std::int64_t recorded_ms() {
    return static_cast<std::int64_t>((dir_->read("rec/audio.wav").size() - 44) / 2 * 1000 / Recorder::kAudioRateHz);
  }

  // Static because the suite's set-up and the helpers are static. It holds a folder only between
  // SetUpTestSuite and TearDownTestSuite.
  static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> TrelkvideoDemo::dir_;

TEST_F(TrelkvideoDemo, EachFormatHoldsTheRecordingsPicturesAtTheirTimesAndItsSoundInStep) {
  struct Case {
    std::string file;
    std::vector<std::string> options;
    int scale;
    std::string picture_codec;
    std::string sound_codec;
    double least_psnr;  // infinity: exactly
  };
  // The first two cases give no option and so pin the default scale of 3; the third pins
  // `--scale`. GIF stores its pixels without loss and has no sound, so it must match exactly and
  // its sound codec is empty. The other two are lossy and need only come close.
  const std::vector<Case> cases = {
      {"demo.gif", {}, 3, "gif", "", INFINITY},
      {"demo.mp4", {}, 3, "h264", "aac", 35},
      {"demo.webm", {"--scale", "2"}, 2, "vp9", "opus", 35},

  };
  const std::vector<std::int64_t> times = picture_times();
  ASSERT_EQ(times.size(), 12u);
  // The same level of 4000 is used on the recording and on the decoded video, so both times mark
  // the same point of the sound.
  const double recorded_sound = first_recorded_sound_ms(4000);
  ASSERT_GT(recorded_sound, 0);
  for (const Case& c : cases) {
    const fs::path out = *dir_ / c.file;
    std::vector<std::string> args{recording().string(), out.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto made = trelkvideo(dir_->path(), args);
    ASSERT_EQ(made.exit_code, 0) << c.file << ": " << made.standard_error;
    EXPECT_EQ(made.standard_error, "") << c.file << ": no progress line off a terminal";

    const testing::VideoFacts facts = testing::video_facts(out);
    EXPECT_EQ(facts.picture_codec, c.picture_codec) << c.file;
    EXPECT_EQ(facts.sound_codec, c.sound_codec) << c.file;
    EXPECT_EQ(facts.width, 320 * c.scale) << c.file;
    EXPECT_EQ(facts.height, 240 * c.scale) << c.file;
    EXPECT_NEAR(double(facts.duration_ms), double(recorded_ms()), kFrameMs) << c.file;

    const auto pictures = testing::video_pictures_at(out, times);
    for (std::size_t i = 0; i < times.size(); ++i) {
      const testing::RgbPicture want = scaled(testing::shown_before(recording(), times[i] + 1), c.scale);
      // Both sizes are asserted before the pixels are compared, because `psnr` indexes the second
      // picture by the length of the first.
      ASSERT_EQ(pictures[i].width, want.width) << c.file << " at " << times[i] << " ms";
      ASSERT_EQ(pictures[i].height, want.height) << c.file << " at " << times[i] << " ms";
      // Exact cases need their own branch: equal pictures have a PSNR of infinity, and infinity is
      // not greater than infinity, so the check below would fail on a perfect match.
      if (std::isinf(c.least_psnr)) {
        EXPECT_TRUE(pictures[i].rgb == want.rgb) << c.file << " at " << times[i] << " ms";
      } else {
        EXPECT_GT(psnr(pictures[i], want), c.least_psnr) << c.file << " at " << times[i] << " ms";
      }
    }
    if (!c.sound_codec.empty()) {
      const auto sound = testing::first_sound_ms(out, 4000);
      // An assertion and not an expectation, since the next line dereferences the optional.
      ASSERT_TRUE(sound.has_value()) << c.file;
      EXPECT_NEAR(*sound, recorded_sound, kFrameMs) << c.file;
    }
  }
}

// `rgb` holds three bytes a pixel, row by row. The file is opened as binary so that no byte is
// translated, and is closed when the statement ends, ready for the tool to read.
void write_png(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> png;
  encode_rgb_png(width, height, rgb, png);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// A recording of its own: three pictures of one colour each, at 0, 100 and
// 250 ms, and 300 ms of sound.
void write_small_recording(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "frames.tsv") << "ms\tcrc32\tfile\n0\t0\tframe000001.png\n100\t0\tframe000002.png\n"
                                       "250\t0\tframe000003.png\n";
  for (int i = 1; i <= 3; ++i) {
    // Greys of 60, 120 and 180. The slice test tells the pictures apart by these values, so they
    // must change together with its table.
    const std::vector<std::uint8_t> rgb(320 * 200 * 3, static_cast<std::uint8_t>(60 * i));
    write_png(dir / ("frame00000" + std::to_string(i) + ".png"), 320, 200, rgb);
  }
  WavFile wav(dir / "audio.wav", Recorder::kAudioRateHz);
  // Three tenths of a second of samples. The sound ends 50 ms after the last picture begins, which
  // gives that picture its length and the recording its 300 ms.
  wav.append(std::vector<std::int16_t>(Recorder::kAudioRateHz * 3 / 10, 1000));
  // Closed here so that the result can be checked. A failed assertion leaves only this helper; the
  // calling test records the failure but goes on.
  ASSERT_TRUE(wav.close());
}

TEST(Trelkvideo, RefusesWhatIsNotARecordingAndAnOutputItCannotWrite) {
  struct Case {
    std::string what;
    std::function<void(const fs::path& rec)> spoil;  // on a good recording in `rec`
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // Makes a `spoil` that replaces the whole list. The inner lambda copies `lines`, because it runs
  // long after the argument is gone.
  const auto list = [](const std::string& lines) {
    return [lines](const fs::path& rec) { std::ofstream(rec / "frames.tsv") << lines; };
  };
  // Exit code 1 goes with a recording that cannot be used or an output that cannot be written, 2
  // with a bad argument. The slice from 300 gives 1, not 2, as it is only wrong for a recording of
  // this length. Each message need only be part of the error output.
  const std::vector<Case> cases = {
      {"no folder",
       [](const fs::path& rec) { fs::remove_all(rec); },
       {"rec", "out.gif"},
       1,
       "rec is not a recording: not a folder"},
      {"no list",
       [](const fs::path& rec) { fs::remove(rec / "frames.tsv"); },
       {"rec", "out.gif"},
       1,
       "rec is not a recording: it has no frames.tsv"},
      {"another heading",
       list("time\tfile\n0\tframe000001.png\n"),
       {"rec", "out.gif"},
       1,
       "rec/frames.tsv does not begin with \"ms<TAB>crc32<TAB>file\""},
      {"no picture listed", list("ms\tcrc32\tfile\n"), {"rec", "out.gif"}, 1, "rec/frames.tsv lists no picture"},
      {"a time that is no number",
       list("ms\tcrc32\tfile\n0x10\t0\tframe000001.png\n"),
       {"rec", "out.gif"},
       1,
       "rec/frames.tsv line 2: the time is not a number of ms"},
      {"a time past any recording's",
       list("ms\tcrc32\tfile\n9223372036854775807\t0\tframe000001.png\n"),
       {"rec", "out.gif"},
       1,
       "rec/frames.tsv line 2: the time is not a number of ms"},
      {"a time going back",
       list("ms\tcrc32\tfile\n10\t0\tframe000001.png\n9\t0\tframe000002.png\n"),
       {"rec", "out.gif"},
       1,
       "rec/frames.tsv line 3: earlier than the line before"},
      {"a file outside the folder",
       list("ms\tcrc32\tfile\n0\t0\t../out.png\n"),
       {"rec", "out.gif"},
       1,
       "rec/frames.tsv line 2: \"../out.png\" is not a picture of the folder"},
      {"a picture not there",
       [](const fs::path& rec) { fs::remove(rec / "frame000003.png"); },
       {"rec", "out.gif"},
       1,
       "rec/frame000003.png: cannot open"},
      {"a picture of another size",
       [](const fs::path& rec) { write_png(rec / "frame000002.png", 4, 2, std::vector<std::uint8_t>(4 * 2 * 3)); },
       {"rec", "out.gif"},
       1,
       "rec/frame000002.png is 4x2, not a screen of 320x200"},
      {"a text screen of 24 lines",
       [](const fs::path& rec) {
         std::ofstream(rec / "frames.tsv") << "ms\tcrc32\tfile\n0\t0\tframe000001.txt\n";
         std::ofstream text(rec / "frame000001.txt");
         // Each line has the right 80 characters, so the number of lines is all that is wrong.
         for (int i = 0; i < 24; ++i) text << std::string(80, 'x') << '\n';
       },
       {"rec", "out.gif"},
       1,
       "rec/frame000001.txt is not a text screen of 25 lines of 80 characters"},
      {"a sound that is not a WAV",
       [](const fs::path& rec) { std::ofstream(rec / "audio.wav") << "RIFF"; },
       {"rec", "out.mp4"},
       1,
       "rec/audio.wav: not a WAV file"},
      {"an output in a folder not there", [](const fs::path&) {}, {"rec", "none/out.gif"}, 1, "none/out.gif"},
      {"an output of another kind",
       [](const fs::path&) {},
       {"rec", "out.avi"},
       2,
       "OUT: takes OUT.mp4, OUT.webm or OUT.gif, not out.avi"},
      {"a scale of 0",
       [](const fs::path&) {},
       {"rec", "out.gif", "--scale", "0"},
       2,
       "--scale: takes a whole factor from 1 to 12, not 0"},
      {"a scale of 13",
       [](const fs::path&) {},
       {"rec", "out.gif", "--scale", "13"},
       2,
       "--scale: takes a whole factor from 1 to 12, not 13"},
      {"a slice that ends before it begins",
       [](const fs::path&) {},
       {"rec", "out.gif", "--from", "5", "--to", "5"},
       2,
       "--to: takes a time later than --from"},
      {"a slice after the end",
       [](const fs::path&) {},
       {"rec", "out.gif", "--from", "300"},
       1,
       "the recording ends at 300 ms, before 300 ms"},
      {"a time that is no number",
       [](const fs::path&) {},
       {"rec", "out.gif", "--to", "1s"},
       2,
       "--to: takes a time in ms, not 1s"},
  };
  // A new folder for each case, so that the damage done by one cannot cause the error expected of
  // the next.
  for (const Case& c : cases) {
    TempDir dir;
    write_small_recording(dir / "rec");
    c.spoil(dir / "rec");
    // Earlier outputs under both names, so that the checks below show a refused run leaves an
    // existing file as it was.
    dir.write("out.gif", {'o', 'l', 'd'});
    dir.write("out.mp4", {'o', 'l', 'd'});
    const auto run = trelkvideo(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << ": " << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.message), std::string::npos) << c.what << ": " << run.standard_error;
    EXPECT_TRUE(run.standard_error.starts_with("trelkvideo: ")) << c.what << ": " << run.standard_error;
    EXPECT_EQ(dir.read("out.gif"), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.what;
    EXPECT_EQ(dir.read("out.mp4"), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.what;
  }
}

// The colour of a picture all of one colour, as decoded: the middle pixel.
int middle(const testing::RgbPicture& picture) {
  // An empty picture gives -1, which is not within 3 of any grey used here and so fails the
  // comparison. One channel is enough because the pictures are grey.
  return picture.rgb.empty() ? -1 : picture.at(picture.width / 2, picture.height / 2)[0];
}

TEST(Trelkvideo, SliceBeginsWithThePictureShownThenAndEndsWhereAsked) {
  struct Case {
    std::vector<std::string> options;
    std::string file;
    std::int64_t duration_ms;
    std::vector<std::pair<std::int64_t, int>> colour_at;  // ms in the video, then the grey shown
  };
  // Times in the video count from the start of the slice. From 50, the change recorded at 100
  // comes at 50 and the end at 200 comes at 150. From 120, the video opens in the middle of the
  // second picture, the change at 250 comes at 130, and 180 ms remain. The times asked for keep at
  // least 10 ms from a change.
  const std::vector<Case> cases = {
      {{"--from", "50", "--to", "200"}, "a.gif", 150, {{30, 60}, {100, 120}, {140, 120}}},
      {{"--from", "100"}, "b.gif", 200, {{10, 120}, {140, 120}, {160, 180}}},
      {{"--from", "120"}, "c.mp4", 180, {{10, 120}, {120, 120}, {140, 180}}},
      {{"--to", "120"}, "d.webm", 120, {{10, 60}, {90, 60}, {110, 120}}},
  };
  TempDir dir;
  write_small_recording(dir / "rec");
  for (const Case& c : cases) {
    std::vector<std::string> args{"rec", c.file, "--scale", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto made = trelkvideo(dir.path(), args);
    ASSERT_EQ(made.exit_code, 0) << c.file << ": " << made.standard_error;
    EXPECT_NEAR(double(testing::video_facts(dir / c.file).duration_ms), double(c.duration_ms), kFrameMs) << c.file;
    std::vector<std::int64_t> times;
    for (const auto& [ms, grey] : c.colour_at) times.push_back(ms);
    const auto pictures = testing::video_pictures_at(dir / c.file, times);
    for (std::size_t i = 0; i < times.size(); ++i) {
      // The tolerance of 3 leaves room for lossy coding and is far below the 60 between
      // neighbouring greys.
      EXPECT_NEAR(middle(pictures[i]), c.colour_at[i].second, 3) << c.file << " at " << times[i] << " ms";
    }
  }
}

// Pictures of many colours each, the second of none of the first's, then the
// first again and a change of it: each GIF picture as recorded.
TEST(Trelkvideo, GifKeepsEveryPictureWhenThePalettesChange) {
  TempDir dir;
  fs::create_directories(dir / "rec");
  // A fixed seed, so each run makes the same pictures and a failure can be repeated.
  std::uint32_t seed = 12345;
  // A linear congruential generator: the comma stores the new seed first, then yields 15 of its
  // upper bits. The low bits of such a generator repeat after short periods, so they are left out.
  const auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // Up to 200 colours, which fit one GIF palette of 256, while two such sets do not. The third
  // byte is 0 for colours 0 to 199 and 1 for 256 to 455, so the two sets share none.
  const auto noise = [&](int first_colour) {
    std::vector<std::uint8_t> rgb;
    for (int p = 0; p < 320 * 200; ++p) {
      const int colour = first_colour + static_cast<int>(next() % 200);
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour * 7),
                             static_cast<std::uint8_t>(colour >> 8)});
    }
    return rgb;
  };
  const std::vector<std::uint8_t> first = noise(0);
  std::vector<std::uint8_t> changed = first;
  // Puts rows 50 to 69 of the first picture over its rows 0 to 19. The last picture thus differs
  // from the one before only near the top and brings no new colour.
  std::copy_n(first.begin() + 3 * 320 * 50, 3 * 320 * 20, changed.begin());
  const std::vector<std::vector<std::uint8_t>> pictures = {first, noise(256), first, changed};
  std::ofstream list(dir / "rec/frames.tsv");
  list << "ms\tcrc32\tfile\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string name = "frame00000" + std::to_string(i + 1) + ".png";
    write_png(dir / "rec" / name, 320, 200, pictures[i]);
    list << i * 100 << "\t0\t" << name << '\n';
  }
  // The list is still in scope when the tool runs, so it has to be closed by hand to be complete
  // on disk. This folder gets no audio.wav; a GIF must come out without one.
  list.close();
  const auto made = trelkvideo(dir.path(), {"rec", "noise.gif", "--scale", "1"});
  ASSERT_EQ(made.exit_code, 0) << made.standard_error;
  // The middle of each picture's 100 ms, well away from the changes.
  const auto shown = testing::video_pictures_at(dir / "noise.gif", {50, 150, 250, 350});
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    testing::RgbPicture want;
    want.width = 320;
    want.height = 200;
    want.rgb = pictures[i];
    EXPECT_TRUE(shown[i].rgb == scaled(want, 1).rgb) << "picture " << i + 1;
  }
}

// A text screen fills the same 4:3 screen, in the text font's grey on black,
// its first line at the top.
TEST(Trelkvideo, TextScreenInTheTextFont) {
  TempDir dir;
  write_small_recording(dir / "rec");
  {
    // The inner block closes the file before the tool reads it.
    std::ofstream text(dir / "rec/frame000002.txt");
    text << std::string(40, 'W') << std::string(40, ' ') << '\n';
    for (int i = 1; i < 25; ++i) text << std::string(80, ' ') << '\n';
  }
  // Replaces the list, so the text screen is shown from 100 ms on and the picture of the same
  // number is no longer used.
  std::ofstream(dir / "rec/frames.tsv") << "ms\tcrc32\tfile\n0\t0\tframe000001.png\n100\t0\tframe000002.txt\n";
  const auto made = trelkvideo(dir.path(), {"rec", "text.gif", "--scale", "2"});
  ASSERT_EQ(made.exit_code, 0) << made.standard_error;
  const testing::RgbPicture shown = testing::video_pictures_at(dir / "text.gif", {200}).front();
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  int ink_left = 0;  // in the first line's left half, where the Ws are
  int ink_elsewhere = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const std::uint8_t* p = shown.at(x, y);
      const bool grey = p[0] == 0xAA && p[1] == 0xAA && p[2] == 0xAA;
      // Other shades are refused outright, so the letters may not be smoothed or blended when they
      // are enlarged.
      ASSERT_TRUE(grey || (p[0] == 0 && p[1] == 0 && p[2] == 0)) << x << "," << y;
      (y < 480 / 25 && x < 320 ? ink_left : ink_elsewhere) += grey ? 1 : 0;
    }
  }
  // A quarter of the area of the left half line, 320 by 19.2 pixels, which is 1536. The count
  // itself covers rows 0 to 18, as 480 / 25 is cut to 19.
  EXPECT_GT(ink_left, 320 * 480 / 25 / 4);
  EXPECT_EQ(ink_elsewhere, 0);
}

// Off a terminal the run is silent but for its line on standard output; on one,
// a line counts the frames.
TEST(Trelkvideo, CountsTheFramesOnATerminalOnly) {
  TempDir dir;
  write_small_recording(dir / "rec");
  const auto quiet = trelkvideo(dir.path(), {"rec", "quiet.mp4", "--scale", "1"});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.standard_error;
  // The output is captured here and does not go to a terminal, so there must be no trace of the
  // counting line.
  EXPECT_EQ(quiet.standard_error, "");
  EXPECT_EQ(quiet.standard_output, "quiet.mp4: 3 pictures, 300 ms, H.264 and AAC\n");

  // The session gives the tool a real terminal. The count is awaited first and the exit code after
  // it, so both the line and a successful end are checked.
  testing::TmuxSession terminal("trelkvideo", dir.path(), {"rec", "shown.gif", "--scale", "1"});
  EXPECT_TRUE(terminal.wait_for("trelkvideo: 3 of 3 frames")) << terminal.screen();
  EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.screen();
}

}  // namespace
}  // namespace trelk
