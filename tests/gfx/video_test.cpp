/*
 * Drives the video unit on an emulated VGA: the launch guard, page switching, palette writes and
 * the fades, which also move the sound volume. Results are read back from the emulated card as
 * banks, display start, DAC contents and the count of retraces, and that count gives the number of
 * palette writes. A fade runs between black and TargetPalette by changing WorkingPalette one step
 * per retrace. The step functions behind the fades are tested on their own at the end.
 */
#include "gfx/video.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/program_exit.h"
#include "support/graphics_rig.h"

namespace trelk {
namespace {

using testing::GraphicsRig;
using testing::RigOptions;

SettingsRecord paging(std::uint8_t value) {
  SettingsRecord settings;
  settings.PagingHardware = value;
  return settings;
}

// Every byte `value`, except those of entry 0.
Palette flat_palette(std::uint8_t value) {
  // Filling starts at byte 3 because each entry has three bytes, so entry 0 stays black.
  Palette palette{};
  std::fill(palette.begin() + 3, palette.end(), value);
  return palette;
}

// The video unit on a machine of its own with the program's arguments `args`.
struct VideoAlone : testing::RigMachine, UnitStack {
  // Bases are built in the order they are declared, so the machine exists by the time UnitStack is
  // built on it.
  explicit VideoAlone(const std::vector<std::string>& args)
      : RigMachine({}, config(args)), UnitStack(machine, settings) {}
  static MachineConfig config(const std::vector<std::string>& args) {
    MachineConfig config;
    // The first argument is the program's own path, as DOS programs see it; those of the test
    // follow behind it.
    config.args = {"C:\\GAMEOVER.EXE"};
    config.args.insert(config.args.end(), args.begin(), args.end());
    return config;
  }
};

// The argument may stand anywhere, but it must match whole and with its dash. When it is missing,
// ScreenInit doesn't return: it leaves by a ProgramExit with code 255, before any change of mode.
TEST(Video, LaunchGuardWantsTheRunArgumentInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool runs;
  };
  const Case cases[] = {{{"-RUN"}, true}, {{"x", "-run"}, true}, {{}, false}, {{"RUN"}, false}, {{"-RUNX"}, false}};
  for (const Case& c : cases) {
    VideoAlone unit(c.args);
    Machine& machine = unit.machine;
    VideoUnit& video = unit.video;
    const std::string what = c.args.empty() ? "no arguments" : c.args.back();
    try {
      video.ScreenInit();
      // Reached only if ScreenInit came back, which is a failure for the cases that should have
      // ended.
      EXPECT_TRUE(c.runs) << what;
      EXPECT_EQ(machine.vga().mode(), Vga::kPictureMode) << what;
    } catch (const ProgramExit& exit) {
      EXPECT_FALSE(c.runs) << what;
      EXPECT_EQ(exit.code, 255) << what;
      EXPECT_TRUE(machine.vga().text_mode()) << what << ": the screen is left alone";
    }
  }
}

// The exit step repeats the launch guard: without "-RUN" it ends the program
// at once, so the steps registered before the video unit's never run. Before
// VideoInit the unit has no exit step, whatever the command line.
TEST(Video, ExitStepRepeatsTheLaunchGuardOnlyOnceStarted) {
  struct Case {
    const char* what;
    bool run_argument;
    bool started;
    std::uint8_t code;
    int earlier_steps;
  };
  const Case cases[] = {{"started, with -RUN", true, true, 0, 1},
                        {"started, without -RUN", false, true, 255, 0},
                        {"halted before VideoInit, without -RUN", false, false, 203, 1}};
  for (const Case& c : cases) {
    VideoAlone unit(c.run_argument ? std::vector<std::string>{"-RUN"} : std::vector<std::string>{});
    Machine& machine = unit.machine;
    VideoUnit& video = unit.video;
    int earlier_steps = 0;
    // Registered before VideoInit, so it runs after the video unit's own step, and a program ended
    // by that step never reaches it.
    machine.run_time().set_exit_step([&] { ++earlier_steps; });
    if (c.started) video.VideoInit();
    // No case expects 1, so a halt that failed to throw would be noticed.
    std::uint8_t code = 1;
    try {
      // Where 255 is expected the program halts with 0, so the 255 can come only from the guard in
      // the exit step.
      machine.run_time().halt(c.code == 255 ? 0 : c.code);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(earlier_steps, c.earlier_steps) << c.what;
  }
}

TEST(Video, ScreenInitInPictureModeClearsBothPages) {
  GraphicsRig rig({.card = SvgaCard::kTseng});
  // The same window address reaches a different page after each SetWritePage, so one byte is
  // dirtied on both pages.
  rig.video.SetWritePage(1);
  rig.machine.memory().write8(testing::kWindow.plus(100), 0x55);
  rig.video.SetWritePage(0);
  rig.machine.memory().write8(testing::kWindow.plus(100), 0x44);
  // Page 1 is put on display as well, so ScreenInit has to bring back the display start and not
  // just clear memory.
  rig.video.SetDisplayPage(1);
  rig.video.ScreenInit();
  EXPECT_EQ(rig.vram(0, 100), 0);
  EXPECT_EQ(rig.vram(1, 100), 0);
  EXPECT_EQ(rig.machine.vga().write_bank(), 0);
  EXPECT_EQ(rig.machine.vga().display_start(), 0u);
}

// Page 1 begins 64 KB into video memory, hence the display start 0x10000. On the Tseng card only
// the write bank moves; on the Trident reads follow it. With any setting above 1 the page calls
// change nothing.
TEST(Video, PageRoutinesFollowThePagingSetting) {
  struct Case {
    const char* what;
    std::uint8_t setting;
    SvgaCard card;
    int write_bank;
    int read_bank;
    std::uint32_t display_start;
  };
  const Case cases[] = {
      {"Tseng: write bank 1, read bank 0", 0, SvgaCard::kTseng, 1, 0, 0x10000},
      {"Trident: one bank for both", 1, SvgaCard::kTrident, 1, 1, 0x10000},
      {"none", 2, SvgaCard::kTseng, 0, 0, 0},
      {"3 is taken as none", 3, SvgaCard::kTseng, 0, 0, 0},
      {"255 is taken as none", 255, SvgaCard::kTrident, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GraphicsRig rig({.settings = paging(c.setting), .card = c.card});
    rig.video.SetWritePage(1);
    rig.video.SetDisplayPage(1);
    EXPECT_EQ(rig.machine.vga().write_bank(), c.write_bank) << c.what;
    EXPECT_EQ(rig.machine.vga().read_bank(), c.read_bank) << c.what;
    EXPECT_EQ(rig.machine.vga().display_start(), c.display_start) << c.what;
    // Going back to page 0 must undo the change on each card.
    rig.video.SetWritePage(0);
    rig.video.SetDisplayPage(0);
    EXPECT_EQ(rig.machine.vga().write_bank(), 0) << c.what;
    EXPECT_EQ(rig.machine.vga().display_start(), 0u) << c.what;
  }
}

TEST(Video, WritePaletteWaitsForTheNextRetraceAndSendsTheSameBytesEitherWay) {
  Palette palette{};
  // DAC values have six bits, so the bytes stay within 0 to 63 and can be compared unchanged after
  // reading back.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  for (const std::uint8_t slow : {0, 1}) {
    SettingsRecord settings;
    settings.SlowPaletteWrite = slow;
    GraphicsRig rig({.settings = settings});
    // Several writes in a row show that each one waits for a retrace of its own, in both the fast
    // and the slow way of writing.
    for (int write = 1; write <= 3; ++write) {
      const std::int64_t before = rig.retrace();
      rig.video.WritePalette(palette);
      EXPECT_EQ(rig.retrace(), before + 1) << "slow " << int(slow) << ", write " << write;
    }
    EXPECT_EQ(rig.dac(), palette) << "slow " << int(slow);
  }
}

// Only the setting 1 means grey; 2 leaves the colours as they are, like 0. Register 255 is left
// out of the conversion.
TEST(Video, GreyDisplayTurnsAllButTheLastRegisterGreyAndKeepsWhatTheDacHolds) {
  for (const std::uint8_t grey : {0, 1, 2}) {
    SettingsRecord settings;
    settings.GreyDisplay = grey;
    GraphicsRig rig({.settings = settings});
    Palette colours{};
    // Even registers are pure red, odd ones red with full blue. Their grey values are 18.9 and
    // 25.83, expected as 19 and 26.
    for (int i = 0; i < 256; ++i) {
      colours[i * 3] = 63;  // red
      colours[i * 3 + 1] = 0;
      colours[i * 3 + 2] = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 63);
    }
    rig.video.CurrentPalette = colours;
    rig.video.ApplyPalette();
    const Palette dac = rig.dac();
    const bool greyed = grey == 1;
    // 30 % of 63 red, with and without 11 % of 63 blue.
    EXPECT_EQ(dac[0], greyed ? 19 : 63) << "grey " << int(grey);
    EXPECT_EQ(dac[1], greyed ? 19 : 0) << "grey " << int(grey);
    EXPECT_EQ(dac[3 * 1 + 1], greyed ? 26 : 0) << "grey " << int(grey);
    EXPECT_EQ(dac[3 * 255], 63) << "register 255 keeps its colour";
    EXPECT_EQ(dac[3 * 255 + 1], 0) << "register 255 keeps its colour";
    // CurrentPalette must hold what was really sent, so after the conversion it contains the greys
    // and no longer the colours set above.
    EXPECT_EQ(rig.video.CurrentPalette, dac) << "grey " << int(grey);
    if (greyed) {
      // The fade palettes take the greys as well, so a later fade works on what the screen shows.
      EXPECT_EQ(rig.video.TargetPalette, dac);
      EXPECT_EQ(rig.video.WorkingPalette, dac);
    }
  }
}

// Steps that still lower a value are followed by one that finds nothing to do, and it is written
// too: largest value 2 gives 3 writes. The volume drops by 10 in each step while it is above 10,
// so 40 becomes 10 in those 3 steps, and 255 ends at 5 after 25 steps and stays there.
TEST(Video, FadeOutTakesOneStepMoreThanItsLargestValueAndLowersTheVolumeTo5) {
  struct Case {
    std::uint8_t largest;
    std::uint8_t fade_music;
    std::uint8_t volume_before;
    std::uint8_t volume_after;
  };
  const Case cases[] = {{63, 1, 255, 5}, {63, 0, 255, 255}, {0, 1, 255, 245}, {10, 1, 10, 10}, {2, 1, 40, 10}};
  for (const Case& c : cases) {
    GraphicsRig rig;
    // Only the target is set, so the number of steps shows that the fade starts from it.
    rig.video.TargetPalette = flat_palette(c.largest);
    rig.sound.MasterVolume = c.volume_before;
    const std::int64_t before = rig.retrace();
    rig.video.FadeOut(c.fade_music);
    const std::string what = "largest " + std::to_string(c.largest) + ", music " + std::to_string(c.fade_music);
    EXPECT_EQ(rig.retrace() - before, c.largest + 1) << what << ": palette writes";
    EXPECT_EQ(rig.sound.MasterVolume, c.volume_after) << what;
    EXPECT_EQ(rig.video.WorkingPalette, Palette{}) << what;
    EXPECT_EQ(rig.dac(), Palette{}) << what;
    EXPECT_EQ(rig.video.TargetPalette, flat_palette(c.largest)) << what << ": the target stays";
  }
}

TEST(Video, FadeInReachesTheTargetAndRaisesTheVolumeTo255) {
  struct Case {
    std::uint8_t largest;
    std::uint8_t fade_music;
    std::uint8_t volume_before;
    std::uint8_t volume_after;
  };
  const Case cases[] = {
      {23, 1, 5, 245},  // 24 steps: 5 + 24 x 10
      {24, 1, 5, 255},  // the 25th step goes from 245 straight to 255
      {63, 1, 5, 255}, {63, 0, 5, 5}, {0, 1, 250, 255},
  };
  for (const Case& c : cases) {
    GraphicsRig rig;
    rig.video.TargetPalette = flat_palette(c.largest);
    // A working palette of 40 is above some targets, and upward steps never lower a value. The
    // fade can reach 23 only if it starts again from black.
    rig.video.WorkingPalette = flat_palette(40);
    rig.sound.MasterVolume = c.volume_before;
    const std::int64_t before = rig.retrace();
    rig.video.FadeIn(c.fade_music);
    const std::string what = "largest " + std::to_string(c.largest) + ", music " + std::to_string(c.fade_music);
    EXPECT_EQ(rig.retrace() - before, c.largest + 1) << what << ": palette writes, from black";
    EXPECT_EQ(rig.sound.MasterVolume, c.volume_after) << what;
    EXPECT_EQ(rig.video.WorkingPalette, flat_palette(c.largest)) << what;
    EXPECT_EQ(rig.dac(), flat_palette(c.largest)) << what;
  }
}

TEST(Palette, FadeStepsMoveEachByteByOneAndSayWhetherAnythingMoved) {
  Palette working{};
  // The two ends of the palette run out at different times: the first call moves both, the second
  // only byte 0, and the third finds all at 0 and returns false.
  working[0] = 2;
  working[767] = 1;
  EXPECT_TRUE(FadeOutStep(working));
  EXPECT_EQ(working[0], 1);
  EXPECT_EQ(working[767], 0);
  EXPECT_TRUE(FadeOutStep(working));
  EXPECT_FALSE(FadeOutStep(working));
  EXPECT_EQ(working, Palette{});

  Palette target{};
  target[5] = 2;
  working[5] = 3;  // above its target: left alone
  target[6] = 1;
  EXPECT_TRUE(FadeInStep(working, target));
  EXPECT_EQ(working[5], 3);
  EXPECT_EQ(working[6], 1);
  // Byte 5 still differs from its target here. The result tells whether something moved, not
  // whether the palettes are equal.
  EXPECT_FALSE(FadeInStep(working, target));
}

// Going down stops at 10 or below, so 11 becomes 1 while 10 and 5 stay, and the byte can't wrap
// below 0. Going up from 245 or more gives 255, where adding 10 to 250 would not fit in a byte.
// The two are not exact opposites: 255 goes down to 5, but 5 comes back by way of 245.
TEST(Palette, VolumeWalksInStepsOf10BetweenTheirEnds) {
  struct Case {
    std::uint8_t volume;
    std::uint8_t down;
    std::uint8_t up;
  };
  const Case cases[] = {{255, 245, 255}, {245, 235, 255}, {244, 234, 254}, {15, 5, 25},
                        {11, 1, 21},     {10, 10, 20},    {5, 5, 15},      {0, 0, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeDownStep(c.volume), c.down) << "from " << int(c.volume);
    EXPECT_EQ(VolumeUpStep(c.volume), c.up) << "from " << int(c.volume);
  }
}

}  // namespace
}  // namespace trelk
