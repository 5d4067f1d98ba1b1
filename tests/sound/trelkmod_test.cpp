// The module tool: packing with its warnings, unpacking, and rendering with
// the program's own loader and player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "formats/module_file.h"
#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/sound_rig.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::cell;
using testing::module_of;
using testing::run_binary;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

modfile::Sample sample_of(std::vector<std::int8_t> data) {
  modfile::Sample s;
  s.data = std::move(data);
  return s;
}

// Counts each place where `what` begins; the search goes on one character after a hit.
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each 8-bit sample goes to the nearest 4-bit value, ties up, saturating.
TEST(TrelkmodPack, RoundsSamplesToFourBitsAndUnpacksToATrackerModule) {
  TempDir dir;
  // Divided by 16, the samples become 0, 1, 1, 0, -1, 7, 7 and -8. The ties 8 and -8 go up to 1
  // and 0, and 120, which would go up to 8, stays at the largest value, 7.
  modfile::Module module = module_of({sample_of({7, 8, 9, -8, -9, 120, 127, -128})}, {{cell(1, 428, 0xC, 0x20)}});
  module.title = "round trip";
  dir.write("in.mod", modfile::Serialize(module, modfile::Form::kTracker));
  const auto packed = run_binary("trelkmod", dir.path(), {"pack", "in.mod", "out.4md"});
  ASSERT_EQ(packed.exit_code, 0) << packed.standard_error;
  EXPECT_EQ(packed.standard_error, "");
  const Bytes file = dir.read("out.4md");
  // The header, one pattern of 64 rows with four cells of 4 bytes, and eight samples at two to a
  // byte.
  ASSERT_EQ(file.size(), 1084u + 1024u + 4u);
  // The first sample of a pair is in the upper half: 0 and 1 give 0x01, -1 and 7 give 0xF7.
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0x01, 0x10, 0xF7, 0x78}));

  ASSERT_EQ(run_binary("trelkmod", dir.path(), {"unpack", "out.4md", "back.mod"}).exit_code, 0);
  std::string error;
  const auto back = modfile::Parse(dir.read("back.mod"), modfile::Form::kTracker, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->title, "round trip");
  // Unpacking multiplies by 16, so what was rounded away does not come back; title and patterns
  // return unchanged.
  EXPECT_EQ(back->samples[0].data, (std::vector<std::int8_t>{0, 16, 16, 0, -16, 112, 112, -128}));
  EXPECT_EQ(back->patterns, module.patterns);
}

TEST(TrelkmodPack, WarnsWithACountOfEachAndStrictMakesThemAnError) {
  TempDir dir;
  modfile::Module module =
      module_of({sample_of(std::vector<std::int8_t>(64))},
                {{cell(1, 430), cell(1, 428, 0x4, 0x11), cell(1, 428, 0x4, 0x22), cell(0, 0, 0xE, 1)},
                 {cell(0, 0, 0xD, 0x10), cell(0, 0, 0xF, 0x7D)},
                 {cell(1, 3420)}});
  // Zero is played as 1, so only order[0] counts and the 70 in order[5] lies beyond the song.
  module.song_length = 0;
  module.order[0] = 0;
  module.order[5] = 70;  // not played: cleared when packed
  dir.write("in.mod", modfile::Serialize(module, modfile::Form::kTracker));
  const auto loose = run_binary("trelkmod", dir.path(), {"pack", "in.mod", "out.4md"});
  EXPECT_EQ(loose.exit_code, 0);
  const std::string& err = loose.standard_error;
  // Five kinds of fault give five lines, however many cells each one covers. The two notes off the
  // table are the periods 430 and 3420.
  EXPECT_EQ(count_of(err, "warning: "), 5u) << err;
  EXPECT_EQ(count_of(err, "warning: 2 notes off the three-octave table"), 1u) << err;
  EXPECT_EQ(count_of(err, "warning: 3 effects the player ignores (4: 2, E: 1)"), 1u) << err;
  // The break's parameter 0x10 asks for a later row, but the player goes on at row 0.
  EXPECT_EQ(count_of(err,
                     "warning: 1 pattern break to a row other than 0, played to row 0: pattern 0 row 1 channel 1\n"),
            1u)
      << err;
  // 0x7D is above the range of speeds.
  EXPECT_EQ(count_of(err, "warning: 1 speed effect of F00 or F20 and above"), 1u) << err;
  EXPECT_EQ(count_of(err, "warning: 1 song length of 0, played as 1"), 1u) << err;
  const Bytes file = dir.read("out.4md");
  EXPECT_EQ(file[950], 1) << "the song length as the loader takes it";
  EXPECT_EQ(file[952 + 5], 0) << "order entries after the song cleared";
  // The 70 must not count as a pattern number, or the packed file would hold 71 patterns. The 64
  // samples take 32 bytes.
  EXPECT_EQ(file.size(), 1084u + 1024u + 32u) << "one pattern";

  const auto strict = run_binary("trelkmod", dir.path(), {"pack", "--strict", "in.mod", "strict.4md"});
  EXPECT_EQ(strict.exit_code, 1);
  // The warnings have to be known before the output is written, so a strict failure leaves no file
  // behind.
  EXPECT_FALSE(dir.exists("strict.4md"));
}

// Each fault in the cells is named where it is, the first five, then a count.
TEST(TrelkmodPack, NamesWhereTheCellsThePlayerPlaysOtherwiseAre) {
  TempDir dir;
  // The third channel has an ignored effect in each of the seven rows: five are named and the
  // other two become the count at the end.
  std::vector<testing::Row> rows(7, testing::Row{cell(1, 428), cell(1, 428), cell(1, 428, 0xE, 0x01), cell(1, 428)});
  rows[0][0] = cell(0, 428);             // a note the player does not restart
  rows[0][1] = cell(0, 404, 0x3, 0x04);  // the target of a tone portamento: not restarted anywhere
  rows[1][1] = cell(0, 430);             // off the table, and so no note at all
  modfile::Module module = module_of({sample_of(std::vector<std::int8_t>(64))}, rows);
  dir.write("in.mod", modfile::Serialize(module, modfile::Form::kTracker));
  const auto packed = run_binary("trelkmod", dir.path(), {"pack", "in.mod", "out.4md"});
  ASSERT_EQ(packed.exit_code, 0) << packed.standard_error;
  // The portamento target of row 0 channel 2 also lacks a sample number, but must not be listed.
  // Channels are counted from 1, rows and patterns from 0.
  EXPECT_EQ(packed.standard_error,
            "warning: 1 note off the three-octave table (finetuned or out of range), played as no note: "
            "pattern 0 row 1 channel 2\n"
            "warning: 1 note without a sample number, which the player does not restart (it changes the pitch only): "
            "pattern 0 row 0 channel 1\n"
            "warning: 7 effects the player ignores (E: 7): pattern 0 row 0 channel 3 (E01), pattern 0 row 1 channel 3 "
            "(E01), pattern 0 row 2 channel 3 (E01), pattern 0 row 3 channel 3 (E01), pattern 0 row 4 channel 3 (E01) "
            "and 2 more\n");
  // The info command gives the same warnings for the unpacked file, but as part of its report on
  // standard output.
  const auto info = run_binary("trelkmod", dir.path(), {"info", "in.mod"});
  EXPECT_NE(info.standard_output.find("warning: 1 note without a sample number"), std::string::npos)
      << info.standard_output;
}

// 128 entries is the longest valid song; only a longer one is played shorter.
TEST(TrelkmodPack, SongLengthsUpTo128AreValid) {
  TempDir dir;
  for (const int length : {128, 129}) {
    modfile::Module module = module_of({sample_of(std::vector<std::int8_t>(64))}, {{cell(1, 428)}});
    module.song_length = static_cast<std::uint8_t>(length);
    dir.write("in.mod", modfile::Serialize(module, modfile::Form::kTracker));
    // Strict turns a warning into exit code 1, so 128 has to pass without one; for 129 the warning
    // is still printed.
    const auto packed = run_binary("trelkmod", dir.path(), {"pack", "--strict", "in.mod", "out.4md"});
    if (length == 128) {
      EXPECT_EQ(packed.exit_code, 0) << packed.standard_error;
      EXPECT_EQ(packed.standard_error, "");
    } else {
      EXPECT_EQ(packed.exit_code, 1);
      EXPECT_NE(packed.standard_error.find("warning: 1 song length of 129, played as 128\n"), std::string::npos)
          << packed.standard_error;
    }
  }
}

// 256 patterns (numbers up to 255) and 31 samples of 65,535 words: the largest
// module there is, read whole; one byte more is no module.
TEST(TrelkmodInfo, TakesEveryModuleUpToTheFormatsLargest) {
  TempDir dir;
  std::vector<modfile::Sample> samples(31, sample_of(std::vector<std::int8_t>(2 * 65535, 1)));
  modfile::Module module = module_of(samples);
  // The highest pattern number in the order list decides how many patterns are written, so this
  // one entry makes 256.
  module.order[0] = 255;
  Bytes file = modfile::Serialize(module, modfile::Form::kTracker);
  // 1084 + 256 x 1024 + 31 x 131070.
  ASSERT_EQ(file.size(), 4'326'398u);
  dir.write("largest.mod", file);
  const auto largest = run_binary("trelkmod", dir.path(), {"info", "largest.mod"});
  EXPECT_EQ(largest.exit_code, 0) << largest.standard_error;
  EXPECT_NE(largest.standard_output.find("patterns: 256\n"), std::string::npos) << largest.standard_output;
  // A single extra byte at the end must be refused by size alone, as the rest of the file is
  // valid.
  file.push_back(0);
  dir.write("over.mod", file);
  const auto over = run_binary("trelkmod", dir.path(), {"info", "over.mod"});
  EXPECT_EQ(over.exit_code, 1);
  EXPECT_EQ(over.standard_error, "trelkmod: over.mod: larger than any module (over 4326398 bytes)\n");
}

TEST(Trelkmod, BadInputIsOneLineAndExitOneUsageIsExitTwo) {
  TempDir dir;
  Bytes cut = modfile::Serialize(module_of({sample_of(std::vector<std::int8_t>(64))}), modfile::Form::kTracker);
  // Ten bytes off the end cut into the sample's data, since nothing follows it.
  cut.resize(cut.size() - 10);
  dir.write("cut.mod", cut);
  dir.write("short.mod", Bytes(500, 0));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    // For exit code 2 the text that standard error begins with, otherwise the whole of it; nullptr
    // asks only that something is said.
    const char* says;
  };
  // /dev/zero never ends, so its case passes only if reading stops at the size limit. The largest
  // --blocks, 180000 at about 20 ms each, comes to the same hour as the largest --seconds. An
  // option that needs a value takes the next word even if it looks like an option, hence the
  // message about --halve.
  const Case cases[] = {
      {{"pack", "cut.mod", "out.4md"}, 1, "trelkmod: cut.mod: the data of sample 1 ends 10 bytes early\n"},
      {{"info", "short.mod"}, 1, "trelkmod: short.mod: too short for a module header (500 bytes)\n"},
      {{"unpack", "missing.4md", "out.mod"}, 1, "trelkmod: missing.4md: cannot open: No such file or directory\n"},
      {{"info", "/dev/zero"}, 1, "trelkmod: /dev/zero: larger than any module (over 4326398 bytes)\n"},
      {{"render", "missing.4md", "out.wav"}, 1, "trelkmod: missing.4md: cannot open: No such file or directory\n"},
      {{"effect", "1", "out.wav", "--card", "missing.4md", "1"},
       1,
       "trelkmod: missing.4md: cannot open: No such file or directory\n"},
      {{"--help"}, 0, ""},
      {{"render", "--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"frob"}, 2, "trelkmod: unknown command frob (the commands: pack, unpack, info, render, effect)\n"},
      {{"info", "-x", "a.mod"}, 2, "trelkmod: unknown option -x\n"},
      {{}, 2, nullptr},
      {{"play", "x.4md"}, 2, nullptr},
      {{"pack", "in.mod"}, 2, nullptr},
      {{"render", "in.4md", "out.ogg"}, 2, nullptr},
      {{"render", "in.4md", "out.wav", "--rate", "44100"}, 2, nullptr},
      {{"render", "in.4md", "--blocks", "out.wav"}, 2, nullptr},
      {{"render", "in.4md", "out.wav", "--blocks", "3", "--seconds", "1"}, 2, nullptr},
      {{"render", "in.4md", "out.wav", "--rate", "--halve"}, 2, "trelkmod: --rate: takes 16393 or 8196, not --halve\n"},
      {{"render", "in.4md", "out.wav", "--blocks", "180001"},
       2,
       "trelkmod: --blocks: takes N from 1 to 180000, not 180001\n"},
      {{"render", "in.4md", "out.wav", "--seconds", "nan"},
       2,
       "trelkmod: --seconds: takes S above 0, at most 3600, not nan\n"},
      {{"info", "--strict", "x.4md"}, 2, nullptr},
      {{"effect", "16", "out.wav"}, 2, nullptr},
      {{"effect", "1", "out.wav", "--note", "24"}, 2, nullptr},
      {{"effect", "1", "out.wav", "--card", "in.4md", "32"}, 2, nullptr},
      {{"effect", "1", "out.wav", "--card", "in.4md"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    const auto result = run_binary("trelkmod", dir.path(), c.args);
    const std::string what = c.args.empty() ? "no arguments" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(result.exit_code, c.exit_code) << what;
    // Only the start is compared, which leaves room for further text after the message.
    if (c.says != nullptr && c.exit_code == 2) {
      EXPECT_TRUE(result.standard_error.starts_with(c.says)) << what << ": " << result.standard_error;
    } else if (c.says != nullptr) {
      EXPECT_EQ(result.standard_error, c.says) << what;
    } else {
      EXPECT_NE(result.standard_error, "") << what;
    }
    // Help that was asked for goes to standard output with exit code 0; in the error cases
    // standard output must stay empty, so that messages never mix with results.
    if (c.exit_code == 0) {
      EXPECT_NE(result.standard_output.find("Usage: trelkmod"), std::string::npos)
          << what << ": help on standard output";
    } else {
      EXPECT_EQ(result.standard_output, "") << what;
    }
  }
}

// Both read their input as info does; a packed module under another name is
// taken as one.
TEST(Trelkmod, RenderAndEffectTakeNothingButAPackedModule) {
  TempDir dir;
  const modfile::Module module = module_of({sample_of(std::vector<std::int8_t>(64, 16))}, {{cell(1, 428)}});
  // Written whole under a neutral name first, then shortened for the cut file.
  Bytes cut = modfile::Serialize(module, modfile::Form::kPacked);
  dir.write("song.bin", cut);
  cut.resize(cut.size() - 10);
  dir.write("cut.4md", cut);
  dir.write("song.mod", modfile::Serialize(module, modfile::Form::kTracker));
  dir.write("empty.4md", {});
  std::vector<std::uint8_t> pixels(320 * 200);
  // Neighbouring pixels in a row differ, so run-length coding cannot shrink the picture to less
  // than a module header. It is refused for its missing signature and not for its length.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 320 + i / 320);
  const Bytes picture = testing::pcx_file(320, 200, testing::pcx_code(pixels, 320), testing::sample_palette(0));
  dir.write("picture.pcx", picture);
  dir.write("picture.4md", picture);
  struct Case {
    const char* file;
    const char* says;
  };
  // The picture is tried under both names because the file's contents decide, not its ending.
  const Case cases[] = {
      {"song.mod", "song.mod: this is an unpacked module: trelkmod pack it first"},
      {"empty.4md", "empty.4md: too short for a module header (0 bytes)"},
      {"cut.4md", "cut.4md: the data of sample 1 ends 10 bytes early"},
      {"picture.pcx", "picture.pcx: not a module: no signature at byte 1080"},
      {"picture.4md", "picture.4md: not a module: no signature at byte 1080"},
  };
  for (const Case& c : cases) {
    // Both commands must refuse the same file with the same words.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", c.file, "out.wav"},
          std::vector<std::string>{"effect", "1", "out.wav", "--card", c.file, "1"}}) {
      const auto result = run_binary("trelkmod", dir.path(), args);
      EXPECT_EQ(result.exit_code, 1) << args[0] << " " << c.file;
      // Only the beginning is compared; the next check makes sure the message is a single line.
      EXPECT_TRUE(result.standard_error.starts_with(std::string("trelkmod: ") + c.says)) << result.standard_error;
      EXPECT_EQ(count_of(result.standard_error, "\n"), 1u) << result.standard_error;
      // The directory is shared by all the cases, so one output file written by mistake would fail
      // the later ones too.
      EXPECT_FALSE(dir.exists("out.wav")) << args[0] << " " << c.file;
    }
  }
  // Run after the loop, because this call does write out.wav, which the loop requires to be
  // absent.
  EXPECT_EQ(run_binary("trelkmod", dir.path(), {"render", "song.bin", "out.wav", "--blocks", "1"}).exit_code, 0);
  EXPECT_EQ(run_binary("trelkmod", dir.path(), {"effect", "1", "card.wav", "--card", "song.bin", "1"}).exit_code, 0);
}

// The bytes of the passes after PlayModule: BlockLength (328 or 164) each.
TEST(TrelkmodRender, GivesTheBlocksTheCardWouldPlay) {
  TempDir dir;
  // 112, 16, -16, -128 at note 12: 9B 83 7C 60, then silence; row 3 breaks,
  // so one pass of the song is 4 rows of 6 ticks.
  modfile::Module module =
      module_of({sample_of(testing::nibbles({7, 1, -1, -8}))}, {{cell(1, 214)}, {}, {}, {cell(0, 0, 0xD, 0)}});
  dir.write("song.4md", modfile::Serialize(module, modfile::Form::kPacked));
  struct Case {
    std::vector<std::string> options;
    std::size_t bytes;
    std::uint32_t rate;
    Bytes tune;  // at the start of the song
  };
  // Each value is the sample times 63, shifted right by 8 and added to 0x80: 112 gives 27 and so
  // 0x9B, and -128 gives -32 and so 0x60. Period 214 is an octave above 428, which comes to about
  // one sample for each byte at 16393. At 8196 every second sample is skipped, leaving 0x9B and
  // 0x7C.
  const Bytes at_16393 = {0x9B, 0x83, 0x7C, 0x60};
  // One second is 50 blocks. With no option the song is played once, 4 rows x 6 ticks = 24 blocks.
  const Case cases[] = {
      {{"--blocks", "3"}, 3 * 328, 16393, at_16393},
      {{"--blocks", "3", "--rate", "8196"}, 3 * 164, 8196, {0x9B, 0x7C}},
      {{"--seconds", "1"}, 50 * 328, 16393, at_16393},
      {{}, 24 * 328, 16393, at_16393},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "song.4md", "out.u8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run_binary("trelkmod", dir.path(), args).exit_code, 0);
    Bytes expected(c.bytes, 0x80);
    // The song starts again after 24 blocks, so the 50 blocks of the --seconds case hold the tune
    // at blocks 0, 24 and 48. The shorter cases hold it only at the start.
    for (std::size_t song = 0; song < c.bytes; song += 24 * 328)
      std::ranges::copy(c.tune, expected.begin() + static_cast<std::ptrdiff_t>(song));
    const Bytes raw = dir.read("out.u8");
    ASSERT_EQ(raw.size(), c.bytes) << args.size();
    // Comparing the place of the first difference makes a failure show where the sound goes wrong;
    // equal data gives the full length.
    EXPECT_EQ(std::ranges::mismatch(raw, expected).in1 - raw.begin(), static_cast<std::ptrdiff_t>(c.bytes))
        << args.size();

    // The same options with another file ending must give the same sound behind a header.
    args[2] = "out.wav";
    ASSERT_EQ(run_binary("trelkmod", dir.path(), args).exit_code, 0);
    const Bytes wav = dir.read("out.wav");
    ASSERT_EQ(wav.size(), 44 + c.bytes);
    // Offset 24 of the header holds the sample rate and offset 40 the number of data bytes.
    EXPECT_EQ(load_u32le(wav, 24), c.rate);
    EXPECT_EQ(load_u32le(wav, 40), c.bytes);
    EXPECT_EQ(Bytes(wav.begin() + 44, wav.end()), expected);
  }
}

// Without a count the song ends before the first row it comes back to at
// the speed it was played at; --loops plays from there that many times more.
TEST(TrelkmodRender, StopsWhereTheSongComesBackToARowItPlayed) {
  TempDir dir;
  // Positions 0, 1, 2 of one row each (a break on each), the last jumping back to 1.
  modfile::Module back = module_of({sample_of(std::vector<std::int8_t>(64, 16))}, {{cell(1, 214, 0xD, 0)}});
  // Each position plays a single row, so the whole song is 3 x 6 = 18 ticks and the part it
  // repeats, positions 1 and 2, is 12.
  back.song_length = 3;
  back.order = {0, 1, 2};
  // The added patterns are empty; the two copies below set only the first cell of each.
  back.patterns.resize(3);
  std::ranges::copy(cell(0, 0, 0xD, 0), back.patterns[1].begin());
  std::ranges::copy(cell(0, 0, 0xB, 1), back.patterns[2].begin());
  dir.write("back.4md", modfile::Serialize(back, modfile::Form::kPacked));
  // One row that sets speed 3: entered at 6 first, then at 3, and at 3 it comes back.
  dir.write("speed.4md", modfile::Serialize(module_of({sample_of(std::vector<std::int8_t>(64, 16))},
                                                      {{cell(1, 214, 0xF, 3), cell(0, 0, 0xD, 0)}}),
                                            modfile::Form::kPacked));
  struct Case {
    std::vector<std::string> args;
    // Ticks of the player, each of which gives one block of 328 bytes.
    std::size_t passes;
  };
  // In speed.4md the row is entered at speed 6 and then at speed 3, which do not count as the same
  // place, so it is played twice at 3 ticks before the song ends. Each loop after that adds
  // another 3 ticks.
  const Case cases[] = {
      {{"back.4md"}, 18},
      {{"back.4md", "--loops", "2"}, 18 + 2 * 12},
      {{"speed.4md"}, 3 + 3},
      {{"speed.4md", "--loops", "1"}, 3 + 3 + 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", c.args[0], "out.u8"};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const auto result = run_binary("trelkmod", dir.path(), args);
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_EQ(dir.read("out.u8").size(), c.passes * 328) << c.args[0] << " " << c.args.size();
  }
  const auto info = run_binary("trelkmod", dir.path(), {"info", "back.4md"});
  // 18 ticks of 20 ms are 0.36 s. The place named is the one the song comes back to, not its
  // beginning.
  EXPECT_NE(info.standard_output.find("length: 0:00.36 (18 ticks), then again from position 1 row 0\n"),
            std::string::npos)
      << info.standard_output;
  // A number of loops and a number of blocks would each set the length, so giving both is a usage
  // error.
  EXPECT_EQ(
      run_binary("trelkmod", dir.path(), {"render", "back.4md", "out.u8", "--loops", "1", "--blocks", "2"}).exit_code,
      2);
}

TEST(TrelkmodRender, HalveHalvesWhatTheLoaderReads) {
  TempDir dir;
  dir.write("song.4md", modfile::Serialize(module_of({sample_of(testing::nibbles({7, -8}))}, {{cell(1, 214)}}),
                                           modfile::Form::kPacked));
  ASSERT_EQ(run_binary("trelkmod", dir.path(), {"render", "song.4md", "out.u8", "--blocks", "1", "--halve"}).exit_code,
            0);
  const Bytes out = dir.read("out.u8");
  // Without --halve the first two bytes would be 0x9B and 0x60. The third is the silence after the
  // sample's end.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{0x8D, 0x70, 0x80}));  // 56 x 63 >> 8, -64 x 63 >> 8
}

}  // namespace
}  // namespace trelk
