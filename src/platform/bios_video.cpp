#include "platform/bios_video.h"

#include "platform/bios_data.h"

namespace trelk {

namespace {
constexpr std::uint8_t kSetMode = 0x00;
constexpr std::uint8_t kSetCursor = 0x02;
constexpr std::uint8_t kTeletype = 0x0E;
constexpr std::uint8_t kGetMode = 0x0F;
constexpr std::uint8_t kNoClearBit = 0x80;
}  // namespace

BiosVideo::BiosVideo(Memory& memory, TextScreen& screen, std::function<void()> safe_point)
    : memory_(memory), screen_(screen), safe_point_(std::move(safe_point)) {}

std::uint8_t BiosVideo::mode() { return memory_.read8(bios_data::kVideoMode); }

void BiosVideo::set_mode(std::uint8_t mode) {
  const bool clear = (mode & kNoClearBit) == 0;
  mode &= static_cast<std::uint8_t>(~kNoClearBit);
  memory_.write8(bios_data::kVideoMode, mode);
  memory_.write16(bios_data::kScreenColumns, mode == kTextMode ? TextScreen::kColumns : 40);
  if (mode == kTextMode && clear) screen_.clear();
  screen_.set_cursor(0, 0);
}

void BiosVideo::int10(Registers& regs) {
  safe_point_();
  switch (regs.ah()) {
    case kSetMode:
      set_mode(regs.al());
      break;
    case kSetCursor:
      screen_.set_cursor(regs.dl(), regs.dh());
      break;
    case kTeletype:
      if (mode() == kTextMode) screen_.put(static_cast<char>(regs.al()), TextScreen::kDefaultAttribute);
      break;
    case kGetMode:
      regs.set_al(mode());
      regs.set_ah(static_cast<std::uint8_t>(memory_.read16(bios_data::kScreenColumns)));
      regs.set_bh(0);
      break;
    default:
      break;
  }
}

}  // namespace trelk
