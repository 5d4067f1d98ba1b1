// The name entry on the graphics units of a fresh machine, with the BIOS
// keyboard fed from key scripts and a 54 Hz tick that advances the counter
// as the timer unit does.
#include "app/name_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios_data.h"
#include "platform/program_exit.h"
#include "support/graphics_rig.h"
#include "support/native_program.h"
#include "support/picture_files.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::Image;
using testing::seconds;
using testing::solid_image;

// Entry k of the font is 3 + k % 4 wide and 5 rows high in colour k + 1.
std::uint16_t glyph_width(std::size_t entry) { return static_cast<std::uint16_t>(3 + entry % 4); }

// The widths run 3, 4, 5, 6 and start again, and the colour is the entry plus one, so a single
// pixel tells which letter was drawn: 1 is A, 2 is B.
std::vector<std::uint8_t> font() {
  std::vector<Image> glyphs;
  for (std::size_t k = 0; k < 39; ++k) glyphs.push_back(solid_image(glyph_width(k), 5, std::uint8_t(k + 1)));
  return testing::image_records(glyphs);
}

// Both values lie above the font's colours 1 to 39, so background and letters cannot be confused.
constexpr std::uint8_t kBackground = 250;
constexpr std::uint8_t kRow150 = 251;

// The order of the members matters: the timer hook and the entry use the rig, the counter and the
// name, which must be built before them and destroyed after them.
struct Entry {
  explicit Entry(std::string_view script, SvgaCard card = SvgaCard::kTseng)
      : rig({.members = {{"TOP5.BBK", font()}}, .card = card}) {
    rig.sprites.LoadSpriteBank("top5.bbk");
    background = rig.machine.run_time().get_mem(32000);
    // 51 rows of 320 pixels stand for screen rows 100 to 150. The last row has its own colour, so
    // that it would be noticed if it were put back.
    std::vector<std::uint8_t> band(320 * 51, kBackground);
    std::fill(band.begin() + 320 * 50, band.end(), kRow150);
    rig.machine.memory().copy_in(background, band);
    testing::set_timer_rate(rig.machine, 54);
    testing::feed_script(rig.machine, script);
  }
  // Runs the entry; the exit code when the program ended inside it.
  std::optional<int> run() {
    try {
      entry.EnterName(background);
    } catch (const ProgramExit& exit) {
      // ProgramExit is how a program end inside the entry gets out; an empty result means that
      // EnterName returned normally.
      return exit.code;
    }
    return std::nullopt;
  }
  // Machine time, not the host's clock, so the results do not depend on how fast the test runs.
  double seconds_now() const { return double(rig.machine.now()) / kTicksPerSecond; }

  GraphicsRig rig;
  std::uint16_t tick_counter = 0;
  RoutineHandle timer = testing::hook_vector(rig.machine, 0x08, [this](Registers&) {
    ++tick_counter;
    // Without this the interrupt controller would hold back further timer interrupts and the
    // counter would stop at 1.
    testing::end_of_interrupt(rig.machine);
  });
  std::string name;
  NameEntry entry{rig.machine, rig.sprites, rig.sprite_text, tick_counter, name};
  FarPtr background{};
};

TEST(NameEntry, KeysEditTheName) {
  struct Case {
    const char* what;
    const char* script;
    const char* name;
  };
  const Case cases[] = {
      {"seven small letters keep six, in capitals", "100 type abcdefg\n2000 tap Enter", "ABCDEF"},
      {"a seventh is dropped at once, so Backspace takes the sixth",
       "100 type abcdefg\n2000 tap Backspace\n"
       "2100 tap Enter",
       "ABCDE"},
      {"Enter on an empty name goes on", "100 tap Enter\n300 type x\n600 tap Enter", "X"},
      {"Backspace on an empty name does nothing", "100 tap Backspace\n300 type yz\n700 tap Enter", "YZ"},
      {"digits and other signs are refused", "100 type a1!.-9b\n2000 tap Enter", "AB"},
      {"space, _ and * are taken", "100 type a _*\n1000 tap Enter", "A _*"},
      {"arrows, function and editing keys change nothing",
       "100 type a\n300 tap Left\n400 tap F1\n500 tap Delete\n600 tap Home\n700 tap Up\n800 tap Enter", "A"},
      {"Esc and Tab change nothing", "100 type q\n300 tap Esc\n400 tap Tab\n500 tap Enter", "Q"},
      {"an Alt letter is an extended key",
       "100 down LeftAlt\n150 tap K\n250 up LeftAlt\n300 type m\n"
       "500 tap Enter",
       "M"},
  };
  for (const Case& c : cases) {
    Entry e(c.script);
    ASSERT_EQ(e.run(), std::nullopt) << c.what;
    EXPECT_EQ(e.name, c.name) << c.what;
  }
}

TEST(NameEntry, TimeOutEndsTheEntry) {
  struct Case {
    const char* what;
    const char* script;
    const char* name;
    double last_key_s;
  };
  // 40 steps of 61 ticks at 54.002 Hz: 45.18 s; the first step after a key may be short.
  const Case cases[] = {
      {"nothing typed gives the default name", "", "TRELK", 0.0},
      {"two letters stay the name", "100 type ab", "AB", 0.22},
      {"a key at 44 s starts it again", "44000 tap Backspace", "TRELK", 44.0},
      {"Enter on an empty name starts it again", "30000 tap Enter", "TRELK", 30.0},
      {"an arrow key starts it again", "100 type c\n20000 tap Down", "C", 20.0},
  };
  for (const Case& c : cases) {
    Entry e(c.script);
    ASSERT_EQ(e.run(), std::nullopt) << c.what;
    EXPECT_EQ(e.name, c.name) << c.what;
    // Measured from the last key, since any key, even one that changes nothing, starts the count
    // again.
    const double idle = e.seconds_now() - c.last_key_s;
    // 39 steps take 44.05 s and 40 take 45.18 s, so with the margin the wait must lie between
    // about 43.95 s and 45.28 s.
    EXPECT_GT(idle, 39 * 61 / 54.002 - 0.1) << c.what;
    EXPECT_LT(idle, 40 * 61 / 54.002 + 0.1) << c.what;
  }
}

TEST(NameEntry, ACounterThatRanBeforeTheEntryCountsItsFirstStepAtOnce) {
  Entry e("");
  // 5000 is far beyond the 61 ticks of a step, so the first step is over at once and 39 remain to
  // be waited for, about 44.05 s.
  e.tick_counter = 5000;
  ASSERT_EQ(e.run(), std::nullopt);
  EXPECT_NEAR(e.seconds_now(), 39 * 61 / 54.002, 0.1);
}

TEST(NameEntry, RedrawPutsTheBackgroundBackAndCentresTheName) {
  Entry e("100 type abc\n400 tap Backspace\n600 tap Enter");
  // Colour 7 marks the pixels that the entry never touched.
  e.rig.fill_page(0, 7);
  ASSERT_EQ(e.run(), std::nullopt);
  EXPECT_EQ(e.name, "AB");
  const int width = glyph_width(0) + glyph_width(1);
  // A and B are 3 + 4 = 7 wide, so x = 150 - 3 = 147 and the name ends at 153. ABC was 12 wide and
  // ran from 144 to 155, so pixels 146 and 154, checked below, held A and C before and must be
  // background again.
  const int x = 150 - width / 2;
  EXPECT_EQ(e.rig.screen(x - 1, 100), kBackground);
  EXPECT_EQ(e.rig.screen(x, 100), 1) << "A at 150 - NameWidth div 2";
  EXPECT_EQ(e.rig.screen(x + glyph_width(0), 104), 2) << "B";
  EXPECT_EQ(e.rig.screen(x + width, 100), kBackground) << "C was wiped";
  EXPECT_EQ(e.rig.screen(x, 105), kBackground);
  EXPECT_EQ(e.rig.screen(0, 149), kBackground) << "row 149 is put back";
  EXPECT_EQ(e.rig.screen(0, 150), 7) << "row 150 is saved but not put back";
  EXPECT_EQ(e.rig.screen(0, 99), 7);
}

TEST(NameEntry, CtrlBreakEndsTheProgramAtTheNextKeyRead) {
  Entry e("100 type ab\n500 down LeftCtrl\n520 tap Pause\n600 up LeftCtrl\n900 tap Enter");
  EXPECT_EQ(e.run(), 255);
  EXPECT_EQ(e.name, "AB");
  // The break comes at 0.52 s and Enter only at 0.9 s, so an earlier end cannot be due to Enter.
  EXPECT_LT(e.seconds_now(), 0.9) << "ended at the read of the break's own word";
}

TEST(NameEntry, CtrlBreakBeforeTheEntryEndsItAtItsFirstKey) {
  Entry e("100 down LeftCtrl\n120 tap Pause\n200 up LeftCtrl\n2000 type a");
  e.rig.machine.idle_until(seconds(1));
  auto& memory = e.rig.machine.memory();
  // Equal head and tail mean an empty keyboard buffer. This takes out what the break left there,
  // so the entry finds no key until the letter at 2 s; the program then ends and the letter is not
  // added to the name.
  memory.write16(bios_data::kKeyboardHead, memory.read16(bios_data::kKeyboardTail));
  EXPECT_EQ(e.run(), 255);
  EXPECT_GT(e.seconds_now(), 2.0);
  EXPECT_EQ(e.name, "");
}

}  // namespace
}  // namespace trelk
