#include "gfx/video.h"

#include <algorithm>
#include <string>

#include "platform/interrupt_numbers.h"
#include "support/video_mode.h"

namespace trelk {

namespace {
// Registers 0 to 254: the last register keeps its colour.
constexpr std::uint16_t kGreyCount = 255;
}  // namespace

VideoUnit::VideoUnit(Machine& machine, const SettingsRecord& settings, SoundState& sound, FrameSet& frames)
    : machine_(machine), settings_(settings), sound_(sound), frames_(frames) {}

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
  regs.set_ah(video_function::kGetMode);
  machine_.int86(kVideoInterrupt, regs);
  if (regs.al() == Vga::kPictureMode) {
    SetWritePage(0);
    clear_window();
    SetWritePage(1);
    clear_window();
  } else {
    SetVideoMode(machine_, Vga::kPlanarMode);
    SetVideoMode(machine_, Vga::kPictureMode);
  }
  SetWritePage(0);
  SetDisplayPage(0);
}

void VideoUnit::clear_window() {
  const auto window = machine_.memory().write_span({kWindowSegment, 0}, kFrameBytes);
  std::fill(window.begin(), window.end(), std::uint8_t{0});
}

void VideoUnit::VideoInit() {
  frames_.ClearFrameTable();
  // An unknown setting is taken as "no paging hardware": the one choice that
  // is safe on every card.
  paging_ = settings_.PagingHardware <= 2 ? static_cast<Paging>(settings_.PagingHardware) : Paging::kNone;
  saved_exit_ = machine_.run_time().exit_step();
  machine_.run_time().set_exit_step([this] { VideoExit(); });
}

void VideoUnit::VideoExit() {
  if (!ParamPresent("-RUN")) machine_.run_time().halt(kGuardExitCode);
  if (saved_exit_) saved_exit_();
}

void VideoUnit::SetWritePage(std::uint8_t page) {
  if (paging_ != Paging::kNone) write_page_ = page;
  switch (paging_) {
    case Paging::kTseng:
      machine_.out8(Vga::kTsengBank, page);
      break;
    case Paging::kTrident:
      // Bit 1 of the Trident bank register is written inverted.
      machine_.out16(Vga::kSequencerIndex,
                     static_cast<std::uint16_t>(Vga::kTridentBankRegister | ((page ^ 0x02) << 8)));
      break;
    case Paging::kNone:
      break;
  }
}

void VideoUnit::SetDisplayPage(std::uint8_t page) {
  if (paging_ == Paging::kNone) return;
  const auto start = static_cast<std::uint16_t>(page * 0x4000);
  machine_.out16(Vga::kCrtcIndex, static_cast<std::uint16_t>(Vga::kStartHigh | (start & 0xFF00)));
  machine_.out16(Vga::kCrtcIndex, static_cast<std::uint16_t>(Vga::kStartLow | ((start & 0x00FF) << 8)));
}

void VideoUnit::wait_for_retrace() {
  while ((machine_.in8(Vga::kInputStatus) & Vga::kRetraceBit) != 0) {
  }
  while ((machine_.in8(Vga::kInputStatus) & Vga::kRetraceBit) == 0) {
  }
}

void VideoUnit::WritePalette(const Palette& palette) {
  wait_for_retrace();
  machine_.out8(Vga::kDacWriteIndex, 0);
  // The slow setting counted the bytes out one by one for DACs that could not
  // keep up with a string output. The bytes, their order and the port time of
  // each are the same either way here, so both settings take this one path.
  for (const std::uint8_t value : palette) machine_.out8(Vga::kDacData, value);
}

void VideoUnit::ApplyPalette() {
  WritePalette(CurrentPalette);
  if (settings_.GreyDisplay != 1) return;
  Registers regs;
  regs.set_ah(video_function::kPalette);
  regs.set_al(video_function::kSumToGrey);
  regs.bx = 0;
  regs.cx = kGreyCount;
  machine_.int86(kVideoInterrupt, regs);
  machine_.out8(Vga::kDacReadIndex, 0);
  for (std::uint8_t& value : CurrentPalette) value = machine_.in8(Vga::kDacData);
  TargetPalette = CurrentPalette;
  WorkingPalette = CurrentPalette;
}

void VideoUnit::FadeOut(std::uint8_t fade_music) {
  WorkingPalette = TargetPalette;
  for (;;) {
    const bool changed = FadeOutStep(WorkingPalette);
    if (fade_music != 0) sound_.MasterVolume = VolumeDownStep(sound_.MasterVolume);
    WritePalette(WorkingPalette);
    if (!changed) return;
  }
}

void VideoUnit::FadeIn(std::uint8_t fade_music) {
  WorkingPalette.fill(0);
  for (;;) {
    const bool changed = FadeInStep(WorkingPalette, TargetPalette);
    if (fade_music != 0) sound_.MasterVolume = VolumeUpStep(sound_.MasterVolume);
    WritePalette(WorkingPalette);
    if (!changed) return;
  }
}

}  // namespace trelk
