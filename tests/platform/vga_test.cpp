/*
 * Checks the video card as programs see it: bank switching, display start, palette, retrace bit,
 * mode sets and the time that writes to video memory take. Programs write through the 64 KB window
 * at A000h, and the selected bank decides where in the card's memory a byte lands; the monitor
 * then shows the page at the display start through the DAC. Time is part of the behaviour, as long
 * writes spend bus time during which frames and interrupts still come.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/machine.h"
#include "support/device_programs.h"
#include "support/native_program.h"

namespace trelk {
namespace {

using testing::set_display_page;
using testing::set_video_mode;
using testing::trident_write_page;
using testing::tseng_write_page;

constexpr FarPtr kWindow{0xA000, 0};
// Where the second page begins in the card's own memory, beyond what the window reaches without a
// bank switch.
constexpr std::size_t kPage1 = Vga::kBankSize;

MachineConfig with_card(SvgaCard card) {
  MachineConfig config;
  config.svga = card;
  return config;
}

// Kept apart from the card's type so that a paging routine can be run on a card it does not suit.
enum class Routine { kTseng, kTrident, kNone };

// With kNone nothing is sent to the card, and writes go on into the current page.
void select_write_page(Machine& machine, Routine routine, std::uint8_t page) {
  if (routine == Routine::kTseng) tseng_write_page(machine, page);
  if (routine == Routine::kTrident) trident_write_page(machine, page);
}

struct PagingCase {
  const char* what;
  SvgaCard card;
  Routine routine;
  // Whether the two writes should land in different pages.
  bool two_pages;
};

TEST(Vga, PagingWorksOnlyOnTheCardItIsMeantFor) {
  const PagingCase cases[] = {
      {"Tseng routine on a Tseng card", SvgaCard::kTseng, Routine::kTseng, true},
      {"Trident routine on a Trident card", SvgaCard::kTrident, Routine::kTrident, true},
      {"no paging on a plain VGA", SvgaCard::kNone, Routine::kNone, false},
      {"Trident routine on a Tseng card", SvgaCard::kTseng, Routine::kTrident, false},
      {"Tseng routine on a Trident card", SvgaCard::kTrident, Routine::kTseng, false},
      {"Tseng routine on a plain VGA", SvgaCard::kNone, Routine::kTseng, false},
  };
  for (const PagingCase& c : cases) {
    Machine machine(with_card(c.card));
    set_video_mode(machine, Vga::kPictureMode);
    select_write_page(machine, c.routine, 0);
    machine.memory().write8(kWindow, 0x11);
    select_write_page(machine, c.routine, 1);
    // The same window address as the first write. With paging this byte lands in the second bank;
    // without it, it overwrites the 11h.
    machine.memory().write8(kWindow, 0x22);
    const auto ram = machine.vga().ram();
    if (c.two_pages) {
      EXPECT_EQ(ram[0], 0x11) << c.what;
      EXPECT_EQ(ram[kPage1], 0x22) << c.what;
    } else {
      EXPECT_EQ(ram[0], 0x22) << c.what << ": both writes hit the one page";
      EXPECT_EQ(ram[kPage1], 0x00) << c.what;
    }
  }
}

TEST(Vga, TsengPageOneWritesBankOneAndReadsBankZero) {
  Machine machine(with_card(SvgaCard::kTseng));
  set_video_mode(machine, Vga::kPictureMode);
  machine.memory().write8(kWindow, 0x11);
  tseng_write_page(machine, 1);
  EXPECT_EQ(machine.vga().write_bank(), 1);
  EXPECT_EQ(machine.vga().read_bank(), 0);
  machine.memory().write8(kWindow, 0x22);
  EXPECT_EQ(machine.memory().read8(kWindow), 0x11) << "reads still come from bank 0";
  // Selects bank 1 for reading as well as writing, so the same address now gives the byte written
  // to page 1.
  machine.out8(Vga::kTsengBank, 0x11);
  EXPECT_EQ(machine.memory().read8(kWindow), 0x22);
}

TEST(Vga, StartAddressChoosesTheDisplayedPage) {
  for (const SvgaCard card : {SvgaCard::kTseng, SvgaCard::kTrident, SvgaCard::kNone}) {
    Machine machine(with_card(card));
    set_video_mode(machine, Vga::kPictureMode);
    set_display_page(machine, 1);
    EXPECT_EQ(machine.vga().display_start(), card == SvgaCard::kNone ? 0u : kPage1)
        << "card " << static_cast<int>(card) << ": a plain VGA wraps in its one page";
    set_display_page(machine, 0);
    EXPECT_EQ(machine.vga().display_start(), 0u);
  }
}

TEST(Vga, PaletteWrittenThrough3C9hReadsBackThrough3C7h) {
  Machine machine({});
  // Three entries of three bytes: 254, 255, and then 0, as the index wraps after 255. The DAC
  // keeps six bits of each byte, so FFh becomes 3Fh and 40h becomes 0.
  const std::vector<std::uint8_t> colours = {1, 2, 3, 10, 20, 30, 63, 0xFF, 0x40};
  testing::write_palette(machine, colours, 254);  // 254, 255, then on at 0
  const std::vector<std::uint8_t> six_bits = {1, 2, 3, 10, 20, 30, 63, 0x3F, 0x00};
  EXPECT_EQ(testing::read_palette(machine, 254, 2), std::vector<std::uint8_t>(six_bits.begin(), six_bits.begin() + 6));
  EXPECT_EQ(testing::read_palette(machine, 0, 1), std::vector<std::uint8_t>(six_bits.begin() + 6, six_bits.end()));
  EXPECT_EQ(machine.in8(Vga::kDacReadIndex), 0x03) << "the DAC reports reading";
}

TEST(Vga, GreySummingLeavesRegistersOutsideItsRangeAlone) {
  Machine machine({});
  Dac& dac = machine.vga().dac();
  dac.set_entry(0, {63, 0, 0});
  dac.set_entry(1, {0, 63, 0});
  dac.set_entry(254, {0, 0, 63});
  dac.set_entry(255, {63, 32, 1});
  Registers regs;
  regs.ax = 0x101B;
  // bx is the first register and cx the number of registers, so 255 of them run from 0 to 254 and
  // stop short of the last.
  regs.bx = 0;
  regs.cx = 255;
  machine.int86(0x10, regs);
  // The BIOS weighs red, green and blue by 30, 59 and 11 percent: 63 becomes 18.9, 37.2 or 6.9,
  // rounded to 19, 37 and 7.
  EXPECT_EQ(dac.entry(0), (Dac::Entry{19, 19, 19}));
  EXPECT_EQ(dac.entry(1), (Dac::Entry{37, 37, 37}));
  EXPECT_EQ(dac.entry(254), (Dac::Entry{7, 7, 7}));
  EXPECT_EQ(dac.entry(255), (Dac::Entry{63, 32, 1})) << "register 255 keeps its colour";
}

TEST(Vga, RetraceBitRisesOncePerSeventiethOfASecond) {
  Machine machine({});
  std::vector<Ticks> rises;
  bool in_retrace = false;
  for (;;) {
    // Reading the port takes machine time, which is what carries the loop to its end.
    const bool now_in = (machine.in8(Vga::kInputStatus) & Vga::kRetraceBit) != 0;
    // Checked before a rise is recorded, so that the retrace beginning at exactly one second is
    // not counted as a 71st.
    if (machine.now() >= kTicksPerSecond) break;
    if (now_in && !in_retrace) rises.push_back(machine.now());
    in_retrace = now_in;
  }
  ASSERT_EQ(rises.size(), 70u);
  for (std::size_t n = 0; n < rises.size(); ++n) {
    // The n-th retrace is due n/70 of a second after the start, the first at time 0. Comparing
    // with that time and not with the previous rise keeps errors from hiding in the gaps.
    const Ticks late = rises[n] - nth_event(static_cast<std::int64_t>(n), Vga::kRefreshHz);
    EXPECT_GE(late, 0) << "retrace " << n;
    EXPECT_LT(late, ticks_from_us(5)) << "retrace " << n << " is seen as it begins";
  }
}

TEST(Vga, OnlyAReadSoonAfterTheLastOneWaitsForTheNextEdge) {
  Machine machine({});
  // Retraces begin at 28.6 and 42.9 ms, so reads at 30 and at 40 ms both fall between two of them.
  machine.idle_until(ticks_from_ms(30));
  EXPECT_EQ(machine.in8(Vga::kInputStatus) & Vga::kRetraceBit, 0);
  machine.idle_until(ticks_from_ms(40));
  EXPECT_EQ(machine.in8(Vga::kInputStatus) & Vga::kRetraceBit, 0) << "the same bit, but 10 ms later";
  EXPECT_LT(machine.now(), ticks_from_ms(40) + ticks_from_us(5)) << "a single read is no wait";
  EXPECT_NE(machine.in8(Vga::kInputStatus) & Vga::kRetraceBit, 0) << "at once again: a wait loop";
  // The repeated read jumps ahead from about 40 ms to the retrace at 42.9 ms instead of letting
  // the program poll up to it.
  EXPECT_GE(machine.now(), nth_event(3, Vga::kRefreshHz));
  EXPECT_LT(machine.now(), nth_event(3, Vga::kRefreshHz) + Vga::kRetraceTicks);
}

// The program's zoom: 50 passes, each putting the first `rows` rows of its
// composition buffer into the window.
Ticks zoom_time(std::int64_t bus_bytes_per_second, int rows) {
  MachineConfig config;
  config.video_bus_bytes_per_second = bus_bytes_per_second;
  Machine machine(std::move(config));
  set_video_mode(machine, Vga::kPictureMode);
  machine.cli();  // the bus time alone, without the BIOS timer's
  const Ticks start = machine.now();
  for (int pass = 0; pass < 50; ++pass) {
    for (int row = 0; row < rows; ++row) {
      // Asking for the span is what spends the bus time; the fill that follows costs the machine
      // nothing.
      const auto line = machine.memory().write_span(kWindow.plus(static_cast<std::uint16_t>(row * 320)), 320);
      std::fill(line.begin(), line.end(), std::uint8_t(pass));
    }
  }
  return machine.now() - start;
}

TEST(Vga, UnpacedZoomTakesAboutHalfASecondToASecond) {
  for (const int rows : {40, 51}) {
    // 50 passes of 40 rows are 640,000 bytes and of 51 rows 816,000. At about a million bytes a
    // second that is 0.64 and 0.82 s.
    const Ticks t = zoom_time(Vga::kDefaultBusBytesPerSecond, rows);
    EXPECT_GE(t, kTicksPerSecond / 2) << rows << " rows";
    EXPECT_LE(t, kTicksPerSecond) << rows << " rows";
    EXPECT_EQ(zoom_time(2 * Vga::kDefaultBusBytesPerSecond, rows), t / 2) << rows << " rows on a bus twice as fast";
  }
}

// Counts what the machine presents.
struct FrameCounter : HostLink {
  void clock_jumped(Ticks) override {}
  void present_frame(Ticks, Monitor&) override { ++frames; }
  int frames = 0;
};

TEST(Vga, UnpacedZoomIsShownAndInterruptedWhileItDraws) {
  Machine machine({});
  FrameCounter host;
  machine.set_host(&host);
  int ticks = 0;
  const auto timer = testing::count_timer_ticks(machine, ticks);
  set_video_mode(machine, Vga::kPictureMode);
  // Frames presented up to here, the mode set's among them, are subtracted below.
  const int frames_before = host.frames;
  const Ticks start = machine.now();
  // Nothing in these loops idles or presents, so each frame and tick counted must come from the
  // time the writes themselves spend.
  for (int pass = 0; pass < 50; ++pass) {
    for (int row = 0; row < 40; ++row) {
      const auto line = machine.memory().write_span(kWindow.plus(static_cast<std::uint16_t>(row * 320)), 320);
      std::fill(line.begin(), line.end(), std::uint8_t(pass));
    }
  }
  const Ticks drawn = machine.now() - start;
  // For about 0.64 s of drawing this comes to some 45 frames and 12 timer ticks.
  EXPECT_NEAR(host.frames - frames_before, drawn * Vga::kRefreshHz / kTicksPerSecond, 1) << "a frame a retrace";
  EXPECT_NEAR(ticks, drawn * kPitHz / 65'536 / kTicksPerSecond, 1) << "the BIOS timer ran all along";
}

// A write of a whole page at a tenth of the bus lasts 640 ms: the timer's
// interrupts come within it at their own times, as between the elements of a
// string instruction, and only while the flag allows.
TEST(Vga, LongSpanTakesEachInterruptAtItsTime) {
  constexpr Ticks kTimerPeriod = 65'536 * kTicksPerPitCount;
  MachineConfig config;
  // A tenth of the speed makes one span last several timer periods, so interrupts have to come in
  // the middle of it.
  config.video_bus_bytes_per_second = Vga::kDefaultBusBytesPerSecond / 10;
  Machine machine(config);
  std::vector<Ticks> taken;
  const auto timer = testing::hook_vector(machine, 0x08, [&](Registers&) {
    taken.push_back(machine.now());
    testing::end_of_interrupt(machine);
  });
  const Ticks start = machine.now();
  machine.memory().write_span(kWindow, Vga::kPictureBytes);
  const Ticks end = machine.now();
  EXPECT_GE(end - start, ticks_from_ms(640));
  EXPECT_LT(end - start, ticks_from_ms(641)) << "the handlers' own time and no more";
  // A period is 54.9 ms, and 640 / 54.9 gives 11 whole ones.
  ASSERT_EQ(taken.size(), 11u);
  // Exact equality: interrupts held back to the end of the span would all carry nearly the same
  // late time.
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], kTimerPeriod * (i + 1)) << i;

  taken.clear();
  // With the flag off the same span passes without a call. The requests merge into one in the
  // controller, which sti then delivers.
  machine.cli();
  machine.memory().write_span(kWindow, Vga::kPictureBytes);
  EXPECT_TRUE(taken.empty());
  machine.sti();
  EXPECT_EQ(taken.size(), 1u) << "the one request the 8259 kept";
}

TEST(Vga, ModeSetsClearWhatTheBiosClears) {
  Machine machine({});
  auto ram = machine.vga().ram();
  // The page is selected before each span, as the window covers one bank at a time. It leaves bank
  // 1 selected, so the later check for bank 0 shows that the mode set changed it.
  const auto fill_pages = [&] {
    tseng_write_page(machine, 0);
    std::ranges::fill(machine.memory().write_span(kWindow, 0x10000), std::uint8_t{7});
    tseng_write_page(machine, 1);
    std::ranges::fill(machine.memory().write_span(kWindow, 0x10000), std::uint8_t{7});
  };
  fill_pages();
  set_video_mode(machine, Vga::kPictureMode);
  EXPECT_EQ(ram[0], 0) << "13h clears page 0";
  EXPECT_EQ(ram[kPage1], 7) << "but not page 1";
  EXPECT_EQ(machine.vga().write_bank(), 0) << "and selects bank 0";
  fill_pages();
  // The planar mode spans both pages, so going through it clears what 13h alone leaves in page 1.
  set_video_mode(machine, Vga::kPlanarMode);
  set_video_mode(machine, Vga::kPictureMode);
  EXPECT_TRUE(std::all_of(ram.begin(), ram.begin() + 2 * kPage1, [](std::uint8_t b) { return b == 0; }))
      << "12h then 13h clears both pages";
  fill_pages();
  set_video_mode(machine, 0x80 | Vga::kPictureMode);
  EXPECT_EQ(ram[0], 7) << "bit 7 of the mode keeps the memory";

  set_video_mode(machine, 0x01);
  Registers regs;
  // Function 0Fh answers with the current mode in al and the number of text columns in ah.
  regs.ax = 0x0F00;
  machine.int86(0x10, regs);
  EXPECT_EQ(regs.al(), Vga::kPictureMode) << "a mode the card lacks changes nothing";
  EXPECT_EQ(regs.ah(), 40);
}

TEST(Vga, MonitorShowsTheDisplayedPageThroughTheDacAndNothingWhileBlanked) {
  Machine machine({});
  set_video_mode(machine, Vga::kPictureMode);
  machine.vga().dac().set_entry(5, {63, 32, 0});
  tseng_write_page(machine, 1);
  // Pixel 1 of page 1. Page 0 stays black, so the colour can show only if the monitor follows the
  // display start.
  machine.memory().write8(kWindow.plus(1), 5);
  set_display_page(machine, 1);
  Frame frame;
  machine.monitor().capture(frame);
  ASSERT_EQ(frame.kind, Frame::Kind::kPicture);
  ASSERT_EQ(frame.bytes.size(), Vga::kPictureBytes * 3);
  // Pixel 1 takes bytes 3 to 5, one each for red, green and blue. The DAC's six bits are stretched
  // to eight: 63 becomes 255 and 32 becomes 130.
  EXPECT_EQ(std::vector<std::uint8_t>(frame.bytes.begin() + 3, frame.bytes.begin() + 6),
            (std::vector<std::uint8_t>{255, 130, 0}));

  Registers regs;
  // Function 12h with 36h in bl turns the display off for al 1 and on for al 0; 12h in al says
  // that the call is supported.
  regs.ax = 0x1201;
  regs.bx = 0x36;
  machine.int86(0x10, regs);
  EXPECT_EQ(regs.al(), 0x12);
  machine.monitor().capture(frame);
  EXPECT_TRUE(std::ranges::all_of(frame.bytes, [](std::uint8_t b) { return b == 0; })) << "blanked";
  // The registers are loaded again because the call has put its answer in al.
  regs.ax = 0x1200;
  regs.bx = 0x36;
  machine.int86(0x10, regs);
  machine.monitor().capture(frame);
  EXPECT_EQ(frame.bytes[3], 255) << "shown again";
}

TEST(Vga, MonitorShowsTheTextScreenInMode3) {
  Machine machine({});
  machine.text_screen().put("READY", TextScreen::kDefaultAttribute);
  Frame frame;
  machine.monitor().capture(frame);
  ASSERT_EQ(frame.kind, Frame::Kind::kText);
  // In text mode the frame holds one character byte for each cell, without colours; the cell after
  // the word is a blank.
  ASSERT_EQ(frame.bytes.size(), 80u * 25u);
  EXPECT_EQ(std::string(frame.bytes.begin(), frame.bytes.begin() + 6), "READY ");
}

}  // namespace
}  // namespace trelk
