#include "gfx/video.h"

#include <algorithm>
#include <string>

namespace trelk {

namespace {
constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint16_t kGetMode = 0x0F00;
constexpr std::uint16_t kSetMode12 = 0x0012;
constexpr std::uint16_t kSetMode13 = 0x0013;
}  // namespace

VideoUnit::VideoUnit(Machine& machine, const SettingsRecord& settings) : machine_(machine), settings_(settings) {}

bool VideoUnit::ParamPresent(std::string_view text) const {
  const RunTime& rt = machine_.run_time();
  for (int i = 1; i <= rt.param_count(); ++i) {
    std::string arg = rt.param_str(i);
    for (char& c : arg) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (arg == text) return true;
  }
  return false;
}

void VideoUnit::ScreenInit() {
  if (!ParamPresent("-RUN")) machine_.run_time().halt(kGuardExitCode);
  Registers regs;
  regs.ax = kGetMode;
  machine_.int86(kVideoInterrupt, regs);
  if (regs.al() == kPictureMode) {
    SetWritePage(0);
    clear_window();
    SetWritePage(1);
    clear_window();
  } else {
    regs = {};
    regs.ax = kSetMode12;
    machine_.int86(kVideoInterrupt, regs);
    regs = {};
    regs.ax = kSetMode13;
    machine_.int86(kVideoInterrupt, regs);
  }
  SetWritePage(0);
  SetDisplayPage(0);
}

void VideoUnit::clear_window() {
  const auto window = machine_.memory().write_span({kWindowSegment, 0}, kFrameBytes);
  std::fill(window.begin(), window.end(), std::uint8_t{0});
}

void VideoUnit::VideoInit() {
  // An unknown setting gets no page routines on the original; here it is
  // taken as "no paging hardware", the one choice that is safe on every card.
  paging_ = settings_.PagingHardware <= 2 ? static_cast<Paging>(settings_.PagingHardware) : Paging::kNone;
  saved_exit_ = machine_.run_time().exit_step();
  machine_.run_time().set_exit_step([this] { VideoExit(); });
}

void VideoUnit::VideoExit() {
  if (!ParamPresent("-RUN")) machine_.run_time().halt(kGuardExitCode);
  if (saved_exit_) saved_exit_();
}

void VideoUnit::SetWritePage(std::uint8_t page) {
  switch (paging_) {
    case Paging::kTseng:
      machine_.out8(kTsengBankPort, page);
      break;
    case Paging::kTrident:
      // Bit 1 of the Trident bank register is written inverted.
      machine_.out16(kSequencerIndex, static_cast<std::uint16_t>(kTridentBankRegister | ((page ^ 0x02) << 8)));
      break;
    case Paging::kNone:
      break;
  }
}

void VideoUnit::SetDisplayPage(std::uint8_t page) {
  if (paging_ == Paging::kNone) return;
  const auto start = static_cast<std::uint16_t>(page * 0x4000);
  machine_.out16(kCrtcIndex, static_cast<std::uint16_t>(kCrtcStartHigh | (start & 0xFF00)));
  machine_.out16(kCrtcIndex, static_cast<std::uint16_t>(kCrtcStartLow | ((start & 0x00FF) << 8)));
}

}  // namespace trelk
