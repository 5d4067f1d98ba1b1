/*
 * Runs a small program on an emulated machine with a recorder as its host, then reads back what
 * the recorder left in its folder: the list of frames, the frames as text or PNG, the sound and
 * the raw DSP bytes. Most tests share one run, which shows a picture and plays two blocks, and
 * vary the folder beforehand or the way the run ends. The list is the way into the rest, since its
 * rows name the frame files.
 */
#include "host/recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "platform/machine.h"
#include "support/device_programs.h"
#include "support/native_program.h"
#include "support/recording.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;

// The ring has room for three blocks of 328 bytes but two are played, so a recorder that kept the
// whole DMA buffer would be caught.
constexpr std::uint32_t kRing = 0x30000;
constexpr std::uint16_t kBlock = 328;

std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
  return out;
}

// The picture: colour 1 + (x + y) % 4, the palette red, green, blue, white.
std::uint8_t pixel(int x, int y) { return static_cast<std::uint8_t>(1 + (x + y) % 4); }
// Palette entries hold 6 bits a channel, so 63 here must come out as 255 in kRgb. Entry 0 is black
// and the picture does not use it.
const std::vector<std::uint8_t> kPalette = {0, 0, 0, 63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 63};
const std::uint8_t kRgb[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

std::vector<std::uint8_t> ring_bytes() {
  std::vector<std::uint8_t> ring(3 * kBlock);
  // A sawtooth from 96 to 159 around 0x80, the silence level of unsigned 8-bit sound. As 328 % 64
  // = 8, the second block starts at 104 and not 96, so a block recorded twice would differ from
  // the ring.
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<std::uint8_t>(0x80 + (i % 64) - 32);
  return ring;
}

// Mode 13h, a palette, a picture on page 1, page 1 shown, two DSP blocks;
// then `before_finish`, and the recording finished unless `finish` is false.
void run_done_when_program(const std::filesystem::path& dir, const std::function<void()>& before_finish = {},
                           bool finish = true) {
  Machine machine({});
  HeadlessHost headless;
  Recorder recorder(headless, dir);
  machine.set_host(&recorder);

  testing::set_video_mode(machine, Vga::kPictureMode);
  testing::write_palette(machine, kPalette);
  // Page 1 is chosen for writing before the pixels go in, and shown after they are complete. The
  // last row starts at 199 * 320 = 63680, so the whole page fits the 16-bit offset.
  testing::tseng_write_page(machine, 1);
  for (int y = 0; y < Vga::kHeight; ++y) {
    const auto row = machine.memory().write_span({0xA000, static_cast<std::uint16_t>(y * Vga::kWidth)}, Vga::kWidth);
    for (int x = 0; x < Vga::kWidth; ++x) row[x] = pixel(x, y);
  }
  testing::set_display_page(machine, 1);

  machine.memory().copy_in(FarPtr::normalized(kRing), ring_bytes());
  // Counts the block started below, outside the handler. The first interrupt sees 1 and starts the
  // second block; the next sees 2 and starts none, so the sound ends after two.
  int blocks = 1;
  // Reading the status port acknowledges the card's interrupt, and the end of interrupt lets the
  // controller deliver the next one. Both come before a new block is started.
  const auto handler = testing::hook_vector(machine, 0x0F, [&](Registers&) {
    machine.in8(testing::kCardBase + SoundCard::kReadStatusOffset);
    testing::end_of_interrupt(machine);
    if (blocks++ < 2) testing::start_block(machine, kBlock);
  });
  // The handler is in place before its interrupt is let through, and the DMA is set up before the
  // DSP is told to start, since the card fetches its bytes through it.
  testing::unmask_irq(machine, SoundCard::kDefaultIrq);
  testing::reset_dsp(machine);
  testing::write_dsp(machine, dsp_command::kSpeakerOn);
  testing::write_dsp(machine, dsp_command::kTimeConstant);
  // The rate is 1000000 / (256 - 195), about 16393 Hz, so a block lasts about 20 ms and both are
  // over well within the 100 ms waited below.
  testing::write_dsp(machine, 195);
  testing::start_dma(machine, kRing, 3 * kBlock);
  testing::start_block(machine, kBlock);
  machine.idle_until(machine.now() + ticks_from_ms(100));
  machine.present();
  if (before_finish) before_finish();
  if (finish) recorder.finish();
}

TEST(Recorder, DoneWhenProgramShowsItsPictureAndKeepsItsBlocks) {
  TempDir dir;
  run_done_when_program(dir.path());

  const auto lines = lines_of(dir / "frames.tsv");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ms\tcrc32\tfile");
  EXPECT_EQ(fields(lines[1])[2], "frame000001.txt") << "the text screen the machine started with";
  const auto last = fields(lines.back());
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[1].size(), 8u);
  const auto picture = testing::read_png(dir / last[2]);
  ASSERT_EQ(picture.width, Vga::kWidth);
  ASSERT_EQ(picture.height, Vga::kHeight);
  for (int y = 0; y < Vga::kHeight; ++y) {
    for (int x = 0; x < Vga::kWidth; ++x) {
      const std::uint8_t* got = picture.at(x, y);
      const std::uint8_t* want = kRgb[pixel(x, y)];
      ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) << "pixel " << x << "," << y;
    }
  }

  const auto ring = ring_bytes();
  // 656 of the ring's 984 bytes: the third block was never started and must not appear.
  EXPECT_EQ(dir.read("dsp.u8"), std::vector<std::uint8_t>(ring.begin(), ring.begin() + 2 * kBlock));

  const auto wav = dir.read("audio.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The data size is a little-endian number at offset 40 of the 44-byte header, and must match the
  // bytes that really follow.
  const std::uint32_t data_bytes = wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24;
  EXPECT_EQ(data_bytes, wav.size() - 44);
  // Samples take 2 bytes, and a tenth of the rate is 100 ms of them.
  EXPECT_GT(data_bytes, 2u * Recorder::kAudioRateHz / 10) << "at least the 100 ms the program waited";
}

TEST(Recorder, SameRunGivesTheSameFiles) {
  TempDir first;
  TempDir second;
  run_done_when_program(first.path());
  run_done_when_program(second.path());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(first.path())) {
    names.push_back(entry.path().filename().string());
  }
  // The list, the sound, the DSP bytes, the text screen and the picture make five; fewer would let
  // the comparison pass on too little.
  ASSERT_GE(names.size(), 5u);
  for (const std::string& name : names) {
    ASSERT_TRUE(second.exists(name)) << name;
    EXPECT_EQ(first.read(name), second.read(name)) << name;
  }
}

TEST(Recorder, TextScreenIsKeptAsEightyByTwentyFive) {
  TempDir dir;
  {
    Machine machine({});
    HeadlessHost headless;
    Recorder recorder(headless, dir.path());
    machine.set_host(&recorder);
    machine.text_screen().put("Hello", TextScreen::kDefaultAttribute);
    machine.idle_until(ticks_from_ms(100));
    machine.present();
    recorder.finish();
  }
  const auto lines = lines_of(dir / "frames.tsv");
  // The heading and one row: an unchanged screen is not listed again.
  ASSERT_EQ(lines.size(), 2u) << "one screen, unchanged for 100 ms";
  const auto text = lines_of(dir / fields(lines[1])[2]);
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "Hello" + std::string(75, ' '));
  EXPECT_EQ(text[24], std::string(80, ' '));
}

// An old frame is known by its exact name: "frame", six digits, then .png or .txt. Too few digits,
// a further ending or a capital F keeps a file, and a link keeps its place even under a matching
// name, with its target untouched.
TEST(Recorder, AnOlderRecordingsOwnFilesGoAndNothingElse) {
  TempDir dir;
  const std::vector<std::uint8_t> old{9};
  for (const char* name : {"frames.tsv", "audio.wav", "dsp.u8", "frame000001.txt", "frame000777.png", "frame000778.txt",
                           "notes.txt", "frame1.png", "frame000001.png.bak", "Frame000002.png"}) {
    dir.write(name, old);
  }
  dir.write("outside", old);
  std::filesystem::create_symlink(dir / "outside", dir / "frame000900.png");
  run_done_when_program(dir.path());
  for (const char* gone : {"frame000777.png", "frame000778.txt"}) EXPECT_FALSE(dir.exists(gone)) << gone;
  for (const char* kept : {"notes.txt", "frame1.png", "frame000001.png.bak", "Frame000002.png", "outside"}) {
    EXPECT_EQ(dir.read(kept), old) << kept;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "frame000900.png"));
  for (const char* made : {"frames.tsv", "audio.wav", "dsp.u8", "frame000001.txt"}) {
    EXPECT_NE(dir.read(made), old) << made;
  }
  const auto lines = lines_of(dir / "frames.tsv");
  // Numbering starts again at 1 whatever old numbers were there, and the heading is not a frame:
  // three lines end with frame000002.png. The fixed zeros hold for up to nine frames.
  EXPECT_EQ(fields(lines.back())[2], "frame00000" + std::to_string(lines.size() - 1) + ".png");
}

TEST(Recorder, FolderThatCannotBeMadeIsAnError) {
  TempDir dir;
  dir.write("file", {1});
  HeadlessHost headless;
  // The parent is a plain file, so no folder can be made under it, and the constructor itself must
  // throw.
  EXPECT_THROW(Recorder(headless, dir / "file" / "rec"), std::runtime_error);
}

// Each name the run would write is tried as a link to a file outside the folder. The run must
// throw an error naming the link, and the outside file must keep its two bytes.
TEST(Recorder, NeverWritesThroughALinkInItsFolder) {
  for (const char* name : {"frames.tsv", "dsp.u8", "audio.wav", "frame000001.txt", "frame000002.png"}) {
    TempDir dir;
    dir.write("outside", {1, 2});
    std::filesystem::create_directories(dir / "rec");
    std::filesystem::create_symlink(dir / "outside", dir / "rec" / name);
    try {
      run_done_when_program(dir / "rec");
      ADD_FAILURE() << name << ": written";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(std::string(name) + ": is a symbolic link"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(dir.read("outside"), (std::vector<std::uint8_t>{1, 2})) << name;
  }
}

TEST(Recorder, APictureThatCannotBeWrittenStopsTheRecordingAtItsLine) {
  TempDir dir;
  // An undisturbed run gives the time of the second frame, which the failing run must name, as
  // equal runs give equal times.
  run_done_when_program(dir / "whole");
  const auto whole = lines_of(dir / "whole" / "frames.tsv");
  ASSERT_GE(whole.size(), 3u);
  ASSERT_EQ(fields(whole[2])[2], "frame000002.png");
  // A folder at the picture's name makes writing that file fail.
  std::filesystem::create_directories(dir / "rec" / "frame000002.png");
  try {
    run_done_when_program(dir / "rec");
    ADD_FAILURE() << "no failure told";
  } catch (const std::runtime_error& error) {
    const std::string at = "stopped at " + fields(whole[2])[0] + " ms";
    EXPECT_NE(std::string(error.what()).find(at), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("frame000002.png"), std::string::npos) << error.what();
  }
  const auto lines = lines_of(dir / "rec" / "frames.tsv");
  // The heading and the text screen remain: the list stops before the frame that failed and does
  // not name a file that is not there.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(fields(lines[1])[2], "frame000001.txt");
}

// A recorder left without finish, as a run that ends by an error leaves it:
// none of the files that say what the run was, neither the list nor a sound
// that looks whole.
TEST(Recorder, WithoutFinishLeavesNoListNoSoundAndNoBlocks) {
  TempDir dir;
  run_done_when_program(dir.path(), {}, false);
  for (const char* name : {"frames.tsv", "audio.wav", "dsp.u8"}) EXPECT_FALSE(dir.exists(name)) << name;
}

// Only a full disk gives up the sound and the blocks to make room for the
// list: a folder whose name reads so, where the list fails otherwise, keeps
// them.
TEST(Recorder, AListThatCannotBeWrittenOnADiskWithRoomKeepsTheRest) {
  TempDir dir;
  const auto rec = dir / "the disk is full";
  try {
    // Made after the recorder has opened its folder and before finish, so the obstacle meets the
    // writing of the list. With an entry inside, the folder cannot be removed as an empty one
    // could.
    run_done_when_program(rec, [&] { std::filesystem::create_directories(rec / "frames.tsv" / "in the way"); });
    ADD_FAILURE() << "no failure told";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("frames.tsv"), std::string::npos) << error.what();
  }
  // Both blocks are whole, and the sound holds more than its 44-byte header.
  EXPECT_EQ(dir.read("the disk is full/dsp.u8").size(), 2u * kBlock);
  EXPECT_GT(dir.read("the disk is full/audio.wav").size(), 44u);
}

}  // namespace
}  // namespace trelk
