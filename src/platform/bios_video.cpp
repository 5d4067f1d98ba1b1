/*
 * Answers INT 10h by switching on AH and passing the work to the text screen, the VGA or its DAC.
 * The mode byte and column count in BIOS data are the shared state: set_mode writes them, while
 * teletype output and the mode query read them back from memory. A function number outside the
 * switch leaves the registers alone.
 */
#include "platform/bios_video.h"

#include "platform/bios_data.h"
#include "platform/interrupt_numbers.h"

namespace trelk {

namespace {
constexpr std::uint8_t kNoClearBit = 0x80;
constexpr std::uint8_t kSupported = 0x12;  // AL after an alternate select the BIOS knows
constexpr std::uint16_t kTextColumns = 80;
constexpr std::uint16_t kPictureColumns = 40;

bool mode_exists(std::uint8_t mode) {
  return mode == Vga::kTextMode || mode == Vga::kPlanarMode || mode == Vga::kPictureMode;
}
}  // namespace

BiosVideo::BiosVideo(Memory& memory, TextScreen& screen, Vga& vga, std::function<void()> safe_point)
    : memory_(memory), screen_(screen), vga_(vga), safe_point_(std::move(safe_point)) {}

std::uint8_t BiosVideo::mode() { return memory_.read8(bios_data::kVideoMode); }

void BiosVideo::set_mode(std::uint8_t mode) {
  // Bit 7 asks for the screen contents to be kept and is no part of the mode number: 83h selects
  // mode 3 without clearing. It must come off before the mode is checked or stored.
  const bool clear = (mode & kNoClearBit) == 0;
  mode &= static_cast<std::uint8_t>(~kNoClearBit);
  if (!mode_exists(mode)) return;
  memory_.write8(bios_data::kVideoMode, mode);
  memory_.write16(bios_data::kScreenColumns, mode == Vga::kPictureMode ? kPictureColumns : kTextColumns);
  if (mode == kTextMode && clear) screen_.clear();
  screen_.set_cursor(0, 0);
  vga_.set_mode(mode, clear);
}

void BiosVideo::sum_to_grey(std::uint16_t first, std::uint16_t count) {
  // The 32-bit sum cannot wrap for large 16-bit arguments, and the kEntries test keeps the
  // narrowing to an 8-bit index exact.
  for (std::uint32_t i = first; i < std::uint32_t{first} + count && i < Dac::kEntries; ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    const Dac::Entry& c = vga_.dac().entry(index);
    // The weights add up to 100 and the 50 rounds to nearest: pure red 63 gives (1890 + 50) / 100
    // = 19, and white stays 63.
    const auto grey = static_cast<std::uint8_t>((30 * c[0] + 59 * c[1] + 11 * c[2] + 50) / 100);
    vga_.dac().set_entry(index, {grey, grey, grey});
  }
}

void BiosVideo::palette_service(Registers& regs) {
  if (regs.al() == video_function::kSumToGrey) sum_to_grey(regs.bx, regs.cx);
}

void BiosVideo::alternate_select(Registers& regs) {
  // A refused call returns with AL as it came in; AL holds the on/off request until it is
  // overwritten below.
  if (regs.bl() != video_function::kScreenRefresh || regs.al() > 1) return;
  vga_.set_screen_off(regs.al() == 1);
  regs.set_al(kSupported);
}

void BiosVideo::int10(Registers& regs) {
  safe_point_();
  switch (regs.ah()) {
    case video_function::kSetMode:
      set_mode(regs.al());
      break;
    case video_function::kSetCursor:
      screen_.set_cursor(regs.dl(), regs.dh());
      break;
    case video_function::kTeletype:
      if (mode() == kTextMode) screen_.put(static_cast<char>(regs.al()), TextScreen::kDefaultAttribute);
      break;
    case video_function::kGetMode:
      regs.set_al(mode());
      regs.set_ah(static_cast<std::uint8_t>(memory_.read16(bios_data::kScreenColumns)));
      regs.set_bh(0);
      break;
    case video_function::kPalette:
      palette_service(regs);
      break;
    case video_function::kAlternateSelect:
      alternate_select(regs);
      break;
    default:
      break;
  }
}

}  // namespace trelk
