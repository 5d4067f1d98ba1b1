// The worked example of docs/modding.md, run line for line as the page
// shows it, with a tracker module made here: the program shows the picture
// drawn and plays the music packed, and the page's picture is that run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/module_file.h"
#include "support/child_process.h"
#include "support/recording.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace trelk {
namespace {

using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The shell lines of the page's example: the sh block after its marker.
std::string example_script() {
  std::ifstream page(std::string(TRELK_SOURCE_DIR) + "/docs/modding.md");
  std::string line, script;
  bool marked = false, inside = false;
  while (std::getline(page, line)) {
    if (inside && line == "```") return script;
    if (inside) script += line + '\n';
    if (marked && line == "```sh") inside = true;
    if (line.find("<!-- worked example") == 0) marked = true;
  }
  return "";
}

// An 8-bit tracker module: a looping square wave, a rising line of notes at speed 4.
Bytes tune() {
  modfile::Module module;
  module.title = "example";
  module.samples.assign(31, modfile::Sample{});
  modfile::Sample& square = module.samples[0];
  for (int i = 0; i < 64; ++i) square.data.push_back(static_cast<std::int8_t>(i % 32 < 16 ? 90 : -90));
  square.loop_length = 32;
  const std::uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  std::array<std::uint8_t, 1024> pattern{};
  for (int row = 0; row < 64; ++row) {
    const bool speed = row == 0;
    const auto cell = modfile::EncodeCell(1, periods[row % 8], speed ? 0xF : 0, speed ? 4 : 0);
    std::ranges::copy(cell, pattern.begin() + row * 16);
  }
  module.patterns.push_back(pattern);
  return modfile::Serialize(module, modfile::Form::kTracker);
}

std::uint8_t shown(std::uint8_t v) {
  const auto six = static_cast<std::uint8_t>(v >> 2);
  return static_cast<std::uint8_t>(six << 2 | six >> 4);
}

TEST(ModdingExample, ShowsThePictureDrawnAndPlaysTheMusicPacked) {
  const std::string script = example_script();
  ASSERT_NE(script.find("trelkart pcx"), std::string::npos) << "the example is found on the page";
  TempDir dir;
  dir.write("tune.mod", tune());
  // ImageMagick's convert comes before any stand-in of that name; the host settings stay the test's.
  testing::ChildProcess shell("bash", dir.path(), {"-euo", "pipefail", "-c", script},
                              {"PATH=" TRELK_BIN_DIR ":/usr/bin:/bin", "XDG_CONFIG_HOME=" + (dir / ".config").string()},
                              {.standard_error = dir / "err.txt", .standard_output = dir / "out.txt"});
  const int code = shell.wait();
  const Bytes err = dir.read("err.txt");
  ASSERT_EQ(code, 0) << std::string(err.begin(), err.end());

  const auto game = dir / "mygame";
  const testing::RgbPicture drawn = testing::read_png(game / "gameover.png");
  const testing::RgbPicture screen = testing::shown_before(game / "recording", 1500);
  ASSERT_EQ(drawn.width, 320);
  ASSERT_EQ(screen.rgb.size(), drawn.rgb.size());
  for (std::size_t i = 0; i < drawn.rgb.size(); ++i) {
    ASSERT_EQ(screen.rgb[i], shown(drawn.rgb[i])) << "pixel " << i / 3 % 320 << "," << i / 3 / 320;
  }
  const testing::RgbPicture page = testing::read_png(std::string(TRELK_SOURCE_DIR) + "/docs/pictures/modding.png");
  EXPECT_EQ(page.rgb, screen.rgb) << "docs/pictures/modding.png is this run's picture";

  // After two blocks of silence the card plays what the module renders to.
  constexpr std::size_t kBlock = 328;
  constexpr std::size_t kBlocks = 50;
  const auto rendered =
      testing::run_binary("trelkmod", game,
                          {"render", "art/HISCORE.4MD", "tune.u8", "--blocks", std::to_string(kBlocks)});
  ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
  const Bytes expected = dir.read("mygame/tune.u8");
  const Bytes played = dir.read("mygame/recording/dsp.u8");
  ASSERT_GE(played.size(), (kBlocks + 2) * kBlock);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin() + 2 * kBlock)) << "the music packed";
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::uint8_t b) { return b != 0x80; }));
}

}  // namespace
}  // namespace trelk
