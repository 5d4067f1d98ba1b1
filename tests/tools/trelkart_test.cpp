// The picture tool on files of its own and of ImageMagick's: a picture into a
// bank and on the program's screen, and back; sprite banks and frame sets to
// folders of PNGs and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "formats/png_file.h"
#include "gfx/pcx_file.h"
#include "support/child_process.h"
#include "support/picture_files.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/score_files.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// ImageMagick's own program; a stand-in of the same name may come first in PATH.
constexpr const char* kImageMagick = "/usr/bin/convert";

// ChildProcess runs in the test's folder, so the names in args are relative to it. The helper is
// void because ASSERT_EQ needs that; a failed assert leaves only this helper, and the calling test
// goes on.
void magick(const TempDir& dir, const std::vector<std::string>& args) {
  testing::ChildProcess convert(kImageMagick, dir.path(), args);
  ASSERT_EQ(convert.wait(), 0) << "ImageMagick (Debian: imagemagick) draws the test's pictures";
}

// Hands back the exit code and both output streams unchecked, since the tests want refusals as
// well as successes.
testing::ProcessResult trelkart(const TempDir& dir, const std::vector<std::string>& args) {
  return testing::run_binary("trelkart", dir.path(), args);
}

// Keeps colour numbers and palette as the file stores them, where testing::read_png gives RGB
// values. Tests of numbering go through this one, tests of visible colour through the other.
PngPicture png_of(const TempDir& dir, const std::string& name) { return decode_png(dir.read(name)); }

// What the screen shows of an 8-bit colour value: the DAC keeps its six high bits.
std::uint8_t shown(std::uint8_t v) {
  const auto six = static_cast<std::uint8_t>(v >> 2);
  // The six bits move to the top and their own top two fill the gap, so the range still ends at
  // 255: 63 gives 252 | 3. A value of 0xF1 (241) is 60 in six bits and comes out as 240 | 3 = 243.
  return static_cast<std::uint8_t>(six << 2 | six >> 4);
}

// A gradient under two shapes, dithered to 100 colours: runs of every length
// and colours off the DAC's grid.
const std::vector<std::string> kDrawing = {"-size",
                                           "320x200",
                                           "gradient:#13a7f1-#f0e021",
                                           "+antialias",
                                           "-fill",
                                           "#801041",
                                           "-draw",
                                           "circle 160,100 160,40",
                                           "-fill",
                                           "#43c085",
                                           "-draw",
                                           "rectangle 10,10 60,190",
                                           "-colors",
                                           "100"};

// One picture goes the whole way round: drawn, coded as PCX, put in a bank, shown and recorded by
// the program, then turned back into a PNG. The recorded screen is compared after rounding to the
// DAC's steps, the returned PNG exactly.
TEST(Trelkart, ImageMagickPictureShowsOnTheGameOverScreenAndComesBack) {
  // PNG8 brings a palette of its own; PNG24 has only RGB values and leaves the tool to number the
  // colours.
  for (const std::string form : {"PNG8", "PNG24"}) {
    TempDir dir;
    std::vector<std::string> draw = kDrawing;
    draw.push_back(form + ":drawn.png");
    magick(dir, draw);
    const auto made = trelkart(dir, {"pcx", "drawn.png", "GOVER.PCX"});
    ASSERT_EQ(made.exit_code, 0) << form << ": " << made.standard_error;
    EXPECT_EQ(made.standard_error, "") << form;

    auto members = testing::picture_members();
    std::ranges::replace_if(
        members, [](const testing::Member& m) { return m.name == "GOVER.PCX"; },
        testing::Member{"GOVER.PCX", dir.read("GOVER.PCX")});
    dir.write("trelk.-0", testing::bank_bytes(members));
    dir.write("TRELK.CFG", testing::settings_bytes(20));
    dir.write("TRELK.TOP", testing::table_bytes(testing::sample_rows()));
    const auto run = testing::run_gameover(dir.path(), {"--record", "rec", "-RUN"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;

    const testing::RgbPicture drawn = testing::read_png(dir / "drawn.png");
    const testing::RgbPicture screen = testing::shown_before(dir / "rec", 1500);
    ASSERT_EQ(screen.width, 320) << form;
    ASSERT_EQ(screen.height, 200) << form;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        for (int c = 0; c < 3; ++c) {
          // Only the drawn value goes through shown, as the recorded one already has the DAC's
          // precision. A drawn 0x13 (19) must appear as 16, and 0xA7 (167) as 166.
          ASSERT_EQ(screen.at(x, y)[c], shown(drawn.at(x, y)[c])) << form << " at " << x << "," << y;
        }
      }
    }

    const auto back = trelkart(dir, {"png", "GOVER.PCX", "back.png"});
    ASSERT_EQ(back.exit_code, 0) << back.standard_error;
    EXPECT_EQ(back.standard_error, "");
    const PngPicture again = png_of(dir, "back.png");
    ASSERT_TRUE(again.indexed);
    const testing::RgbPicture again_rgb = testing::read_png(dir / "back.png");
    // No rounding here: a PCX palette holds full 8-bit values, so the way there and back must keep
    // even the bits that the screen drops.
    EXPECT_EQ(again_rgb.rgb, drawn.rgb) << form << ": the same colours at every pixel";
    if (form == "PNG8") {
      const PngPicture drawn_png = png_of(dir, "drawn.png");
      ASSERT_TRUE(drawn_png.indexed);
      EXPECT_EQ(again.pixels, drawn_png.pixels) << "the same colour numbers";
      ASSERT_EQ(again.palette.size(), 768u);
      EXPECT_TRUE(std::equal(drawn_png.palette.begin(), drawn_png.palette.end(), again.palette.begin()))
          << "the same palette, then black";
      // What follows the drawn entries: with a drawn palette of 100 colours, 300 bytes, the last
      // 468 would have to be zero.
      EXPECT_TRUE(std::all_of(again.palette.begin() + static_cast<std::ptrdiff_t>(drawn_png.palette.size()),
                              again.palette.end(), [](std::uint8_t v) { return v == 0; }));
    }
  }
}

// Checks the header at fixed offsets, then decodes the file with pcxfile::Decode. The odd width
// matters: a writer that rounds rows up to an even length would show in the row length field.
TEST(Trelkart, PcxFileHoldsWhatTheProgramReads) {
  TempDir dir;
  magick(dir, {"-size", "31x7", "xc:#ff0000", "-fill", "#00ff00", "-draw", "point 30,6", "PNG24:odd.png"});
  ASSERT_EQ(trelkart(dir, {"pcx", "odd.png", "odd.pcx"}).exit_code, 0);
  const Bytes pcx = dir.read("odd.pcx");
  ASSERT_GT(pcx.size(), 128u + 769u);
  // Low byte first. The bytes are promoted to int, so the subtractions below cannot wrap: 1F 00
  // gives 31.
  const auto u16 = [&](std::size_t at) { return pcx[at] | pcx[at + 1] << 8; };
  EXPECT_EQ(pcx[3], 8) << "8 bits";
  EXPECT_EQ(pcx[65], 1) << "one plane";
  // Standard PCX files keep a resolution in bytes 12 to 15, so a picture from another writer need
  // not have its size there. The refusal of magick.pcx in the next test comes from these bytes.
  EXPECT_EQ(u16(12), 31) << "the width where the program reads it";
  EXPECT_EQ(u16(14), 7);
  // The window's corners are inclusive, hence the + 1: edges of 0 and 30 make 31.
  EXPECT_EQ(u16(8) - u16(4) + 1, 31) << "the window agrees";
  EXPECT_EQ(u16(10) - u16(6) + 1, 7);
  EXPECT_EQ(u16(66), 31) << "no padding byte on an odd width: the program takes 31 bytes a row";
  EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
  // Colours in the order of first use: red 0, green 1.
  EXPECT_EQ(std::vector<std::uint8_t>(pcx.end() - 768, pcx.end() - 762), (Bytes{255, 0, 0, 0, 255, 0}));
  std::string error;
  const auto shown_picture = pcxfile::Decode(pcx, error);
  ASSERT_TRUE(shown_picture) << error;
  // Red is number 0 and fills all 217 pixels but the last. Index 216 is row 6 times 31 plus column
  // 30, the green point.
  Bytes expected(31 * 7, 0);
  expected.back() = 1;
  EXPECT_EQ(shown_picture->picture.pixels, expected);
}

// Refusals that leave no output come first, then what --crop and --palette do, then odd PCX files
// that are converted with a warning. The pictures drawn at the top serve all three parts.
TEST(Trelkart, PicturesItRefusesOrWarnsAbout) {
  TempDir dir;
  // The white point is the last pixel of the top-left 320x200, so it ends the pixel array of the
  // crop only if exactly that area is kept.
  magick(dir, {"-size", "330x210", "xc:#204060", "-fill", "#ffffff", "-draw", "point 319,199", "PNG24:big.png"});
  magick(dir, {"-size", "20x20", "plasma:", "PNG24:many.png"});
  magick(dir, {"-size", "320x200", "xc:#204060", "-fill", "#ffffff", "-draw", "point 5,5", "PNG8:two.png"});
  magick(dir, {"-size", "320x200", "xc:#204060", "PNG8:one.png"});
  magick(dir, {"two.png", "-colors", "256", "PCX:magick.pcx"});
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string said;
  };
  // Exit code 1 is for a file that cannot be used, 2 for a command line that cannot be followed.
  const Case cases[] = {
      {{"pcx", "big.png", "out.pcx"}, 1, "330x210 is larger than the screen's 320x200"},
      {{"pcx", "many.png", "out.pcx"}, 1, "more than 256 colours"},
      {{"pcx", "two.png", "out.pcx", "--palette", "one.png"}, 1, "the colour #FFFFFF at 5,5 is in no entry"},
      {{"pcx", "missing.png", "out.pcx"}, 1, "missing.png: cannot open"},
      {{"pcx", "magick.pcx", "out.pcx"}, 1, "magick.pcx: not a PNG picture"},
      {{"png", "magick.pcx", "out.png"}, 1, "its size fields (bytes 12 to 15) say 0x0"},
      {{"pcx", "big.png", "out.pcx", "--bogus"}, 2, "usage: trelkart pcx"},
      {{"pcx", "big.png"}, 2, "usage: trelkart pcx"},
      {{"sprites"}, 2, "usage: trelkart pcx"},
  };
  for (const Case& c : cases) {
    const auto result = trelkart(dir, c.args);
    EXPECT_EQ(result.exit_code, c.code) << c.args[0] << " " << c.args[1];
    EXPECT_NE(result.standard_error.find(c.said), std::string::npos) << result.standard_error;
  }
  EXPECT_FALSE(dir.exists("out.pcx")) << "no output from a refusal";
  EXPECT_FALSE(dir.exists("out.png"));

  const auto cropped = trelkart(dir, {"pcx", "big.png", "crop.pcx", "--crop"});
  ASSERT_EQ(cropped.exit_code, 0) << cropped.standard_error;
  ASSERT_EQ(trelkart(dir, {"png", "crop.pcx", "crop.png"}).exit_code, 0);
  const PngPicture crop = png_of(dir, "crop.png");
  EXPECT_EQ(crop.width, 320);
  EXPECT_EQ(crop.height, 200);
  EXPECT_EQ(crop.pixels.back(), 1) << "the corner of the top-left 320x200 kept";

  // --palette takes the other picture's numbers: 204060 is entry 0 of both.
  magick(dir, {"-size", "320x200", "xc:#ffffff", "-fill", "#204060", "-draw", "point 5,5", "PNG8:swapped.png"});
  // Numbered by first use, white would be 0 here, since the background comes first. With the
  // palette of two.png it must be 1, and 204060 must be 0.
  ASSERT_EQ(trelkart(dir, {"pcx", "swapped.png", "swapped.pcx", "--palette", "two.png"}).exit_code, 0);
  ASSERT_EQ(trelkart(dir, {"png", "swapped.pcx", "swapped-back.png"}).exit_code, 0);
  const PngPicture swapped = png_of(dir, "swapped-back.png");
  const PngPicture two = png_of(dir, "two.png");
  // Pixel 5 * 320 + 5 is the point at 5,5. Background and point have traded colours between the
  // two pictures, so the numbers are compared crosswise.
  EXPECT_EQ(swapped.pixels[0], two.pixels[5 * 320 + 5]);
  EXPECT_EQ(swapped.pixels[5 * 320 + 5], two.pixels[0]);
  EXPECT_TRUE(std::equal(two.palette.begin(), two.palette.end(), swapped.palette.begin()));

  // A window that disagrees with the size fields, and three planes: said, and shown as the program shows it.
  Bytes pcx = dir.read("crop.pcx");
  // The right edge becomes 99, which with a left edge of 0 makes the window 100 wide; its height
  // stays 200. The size fields still say 320x200.
  pcx[8] = 99;
  pcx[9] = 0;
  pcx[65] = 3;
  dir.write("odd-header.pcx", pcx);
  const auto odd = trelkart(dir, {"png", "odd-header.pcx", "odd.png"});
  EXPECT_EQ(odd.exit_code, 0) << odd.standard_error;
  EXPECT_NE(odd.standard_error.find("its window (bytes 4 to 11) says 100x200, but the program takes the size fields "
                                    "(bytes 12 to 15): 320x200"),
            std::string::npos)
      << odd.standard_error;
  EXPECT_NE(odd.standard_error.find("8 bits in 3 planes"), std::string::npos) << odd.standard_error;
  EXPECT_EQ(png_of(dir, "odd.png").pixels, crop.pixels);

  // Larger than the screen, and coded rows that end early: said, and shown as far as the program shows them.
  const Bytes large = pcxfile::Encode({330, 210, Bytes(330 * 210, 7), {}});
  Bytes short_rows = pcxfile::Encode({320, 200, Bytes(320 * 200, 7), {}});
  // Ten coded bytes left: with the palette they fill the loader's buffer once, far from 200 rows.
  short_rows.erase(short_rows.begin() + 138, short_rows.end() - 769);
  dir.write("large.pcx", large);
  dir.write("short.pcx", short_rows);
  const std::pair<const char*, const char*> warned[] = {
      {"large.pcx", "330x210 is larger than the screen: the program shows its top-left 320x200"},
      {"short.pcx", "its coded rows end before its last row"},
  };
  for (const auto& [file, said] : warned) {
    const auto result = trelkart(dir, {"png", file, "warned.png"});
    EXPECT_EQ(result.exit_code, 0) << file;
    EXPECT_NE(result.standard_error.find(said), std::string::npos) << file << ": " << result.standard_error;
    const PngPicture picture = png_of(dir, "warned.png");
    EXPECT_EQ(picture.width, 320) << file;
    EXPECT_EQ(picture.height, 200) << file;
  }
}

// Each file goes out to a folder of PNGs and comes back as a new file that must equal the first.
// One command serves both ways: given a file it makes a folder, given a folder it makes a file.
TEST(Trelkart, SpriteBankAndFrameSetGoToPngsAndBackByteForByte) {
  TempDir dir;
  ASSERT_EQ(testing::run_binary("trelkdemo", dir.path(), {"demo"}).exit_code, 0);
  for (const auto& [command, file] : {std::pair{"bbk", "demo/art/TOP5.BBK"}, {"jft", "demo/art/TRELK1.JFT"}}) {
    const std::string folder = std::string(command) + "-png";
    const auto out = trelkart(dir, {command, file, folder, "--palette", "demo/art/STARS.PCX"});
    ASSERT_EQ(out.exit_code, 0) << out.standard_error;
    EXPECT_EQ(out.standard_error, "") << command;
    // No --palette on the way back: the PNGs just written are indexed, so their colour numbers can
    // be taken as they are.
    const auto back = trelkart(dir, {command, folder, "again"});
    ASSERT_EQ(back.exit_code, 0) << back.standard_error;
    EXPECT_EQ(dir.read("again"), dir.read(file)) << command;
  }
  // The folder's PNGs share the picture's palette, colour 0 transparent; the list names what the program draws.
  const PngPicture zoom = png_of(dir, "bbk-png/036.png");
  ASSERT_TRUE(zoom.indexed);
  const Bytes stars = dir.read("demo/art/STARS.PCX");
  EXPECT_TRUE(std::equal(zoom.palette.begin(), zoom.palette.end(), stars.end() - 768));
  const Bytes zoom_file = dir.read("bbk-png/036.png");
  // A PNG chunk without its checksum: the length 1 in four bytes, high byte first, the type, then
  // an alpha of 0 for entry 0. Entries that the chunk does not reach are opaque by the PNG
  // standard.
  const Bytes transparent_zero = {0, 0, 0, 1, 't', 'R', 'N', 'S', 0};
  EXPECT_NE(std::search(zoom_file.begin(), zoom_file.end(), transparent_zero.begin(), transparent_zero.end()),
            zoom_file.end())
      << "a tRNS chunk of one entry: colour 0 transparent";
  const auto list = dir.read("bbk-png/entries.txt");
  const std::string entries(list.begin(), list.end());
  for (const char* line : {"\n000.png  # letter A\n", "\n036.png  # zoomed into the upper band\n",
                           "\n037.png  # zoomed into the second band\n", "\n038.png  # full stop\n"}) {
    EXPECT_NE(entries.find(line), std::string::npos) << line;
  }
  // An entry without pixels has no PNG to name, so the list carries its size. Without that line
  // the entries after it would move up on the way back.
  const auto frame_list = dir.read("jft-png/entries.txt");
  EXPECT_NE(std::string(frame_list.begin(), frame_list.end()).find("\nempty 0x0\n"), std::string::npos);
}

TEST(Trelkart, FoldersAndSheetsMakeTheEntriesTheyShow) {
  TempDir dir;
  // Two 3x2 cells: white, then black on the palette of the picture.
  magick(dir, {"-size", "6x2", "xc:#ffffff", "-fill", "#000000", "-draw", "rectangle 3,0 5,1", "-fill", "#ff0000",
               "-draw", "point 4,1", "PNG24:sheet.png"});
  // Entry 0 is black too: an opaque black pixel must not turn transparent.
  const Bytes colours = {0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 1};
  dir.write("palette.png", encode_indexed_png(4, 1, Bytes{0, 1, 2, 3}, colours));
  // black is 3, the second black entry, because number 0 is the transparent one.
  constexpr std::uint8_t red = 1, white = 2, black = 3;
  const auto sheet = trelkart(dir, {"jft", "sheet.png", "sheet.jft", "--cell", "3x2", "--palette", "palette.png"});
  ASSERT_EQ(sheet.exit_code, 0) << sheet.standard_error;
  // Cells are taken left to right. Point 4,1 of the sheet is column 1, row 1 of the second cell,
  // which puts red at index 1 * 3 + 1 = 4.
  const std::vector<imagefile::Image> cells = {{3, 2, Bytes(6, white)},
                                               {3, 2, {black, black, black, black, red, black}}};
  EXPECT_EQ(dir.read("sheet.jft"), imagefile::Serialize(cells));

  // A folder put together by hand: an entry moved, an empty one, a comment.
  fs::create_directories(dir / "font");
  fs::copy_file(dir / "sheet.png", dir / "font" / "wide.png");
  const std::string list = "# my font\nempty 0x16\n\nwide.png # the sheet whole\n";
  dir.write("font/entries.txt", Bytes(list.begin(), list.end()));
  ASSERT_EQ(trelkart(dir, {"bbk", "font", "font.bbk", "--palette", "palette.png"}).exit_code, 0);
  const auto parsed = imagefile::Parse(dir.read("font.bbk"));
  ASSERT_EQ(parsed.images.size(), 2u);
  EXPECT_EQ(parsed.images[0].height, 16);
  EXPECT_EQ(parsed.images[1].width, 6);

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string said;
  };
  // Entry 0 is 2x2, four bytes of size and four of pixels, and ends at byte 8. Entry 1 announces
  // 9x9, but only one of its 81 pixels follows.
  dir.write("cut.bbk", Bytes{2, 0, 2, 0, 1, 2, 3, 4, 9, 0, 9, 0, 1});
  const Case cases[] = {
      {{"bbk", "font", "x.bbk"}, 1, "font/wide.png: not an indexed PNG; give --palette FILE"},
      {{"bbk", "cut.bbk", "cut"}, 1, "cut.bbk: ends inside entry 1, at byte 8 of 13"},
      {{"jft", "sheet.png", "x.jft", "--cell", "4x2", "--palette", "palette.png"},
       1,
       "6x2 does not split into cells of 4x2"},
      {{"jft", "sheet.png", "x.jft", "--cell", "4"}, 2, "takes WxH"},
      {{"bbk", "empty-folder", "x.bbk"}, 1, "empty-folder/entries.txt: cannot open"},
  };
  fs::create_directories(dir / "empty-folder");
  for (const Case& c : cases) {
    const auto result = trelkart(dir, c.args);
    EXPECT_EQ(result.exit_code, c.code) << c.args[1];
    EXPECT_NE(result.standard_error.find(c.said), std::string::npos) << result.standard_error;
  }
  // 3x3 would need nine pixels that an empty entry does not have, and 3 alone is no size; both get
  // the same message with the line's number.
  for (const char* bad : {"empty 3x3\n", "empty 3\n"}) {
    dir.write("font/entries.txt", Bytes(bad, bad + std::string(bad).size()));
    const auto result = trelkart(dir, {"bbk", "font", "x.bbk"});
    EXPECT_EQ(result.exit_code, 1) << bad;
    EXPECT_NE(result.standard_error.find("font/entries.txt:1: \"empty\" takes WxH"), std::string::npos)
        << result.standard_error;
  }
  EXPECT_FALSE(dir.exists("x.bbk"));
  EXPECT_FALSE(dir.exists("x.jft"));

  // Past the program's table: made, and said.
  const std::string many = [] {
    // These are entries 0 to 101, one past the table's last place, 100. They have no pixels, so no
    // PNG and no palette is needed.
    std::string text;
    for (int i = 0; i < 102; ++i) text += "empty 0x0\n";
    return text;
  }();
  dir.write("font/entries.txt", Bytes(many.begin(), many.end()));
  const auto past = trelkart(dir, {"bbk", "font", "many.bbk"});
  EXPECT_EQ(past.exit_code, 0);
  EXPECT_NE(past.standard_error.find("102 entries, but the program loads only 101 (0 to 100)"), std::string::npos)
      << past.standard_error;
  // An empty entry is just its width and height, two bytes each.
  EXPECT_EQ(dir.read("many.bbk").size(), 102u * 4);
}

TEST(Trelkart, HelpAndUsage) {
  TempDir dir;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"bbk", "--help"}}) {
    const auto help = trelkart(dir, args);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.standard_output.find("Usage: trelkart"), std::string::npos) << help.standard_output;
  }
  // An option's name is not taken as the value of the option before it. A cell width of 0 is
  // refused, though a list may hold an empty entry of 0x16.
  const std::pair<std::vector<std::string>, std::string> usage_errors[] = {
      {{}, "trelkart: a command is needed (the commands: pcx, png, bbk, jft)"},
      {{"pcx", "in.png", "out.pcx", "--palette", "--crop"}, "--palette: takes a file, not --crop"},
      {{"jft", "sheet.png", "out.jft", "--cell", "0x16"}, "--cell: takes WxH, as in 16x16, not 0x16"},
      {{"png", "in.pcx"}, "OUT is required"},
  };
  for (const auto& [args, said] : usage_errors) {
    const auto result = trelkart(dir, args);
    EXPECT_EQ(result.exit_code, 2) << said;
    EXPECT_NE(result.standard_error.find(said), std::string::npos) << result.standard_error;
    EXPECT_NE(result.standard_error.find("usage: trelkart pcx IN.png OUT.pcx"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace trelk
