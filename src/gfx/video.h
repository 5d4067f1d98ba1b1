#pragma once
// The video unit: the launch guard, the 320x200 mode with 256 colours and the
// two display pages of Tseng and Trident cards.
#include <cstdint>
#include <string_view>

#include "app/settings_record.h"
#include "platform/machine.h"

namespace trelk {

class VideoUnit {
 public:
  static constexpr std::uint8_t kPictureMode = 0x13;
  static constexpr std::uint16_t kWindowSegment = 0xA000;
  static constexpr std::uint16_t kFrameBytes = 320 * 200;
  static constexpr std::uint16_t kTsengBankPort = 0x3CD;
  static constexpr std::uint16_t kSequencerIndex = 0x3C4;
  static constexpr std::uint8_t kTridentBankRegister = 0x0E;
  static constexpr std::uint16_t kCrtcIndex = 0x3D4;
  static constexpr std::uint8_t kCrtcStartHigh = 0x0C;
  static constexpr std::uint8_t kCrtcStartLow = 0x0D;
  static constexpr std::uint8_t kGuardExitCode = 255;

  enum class Paging : std::uint8_t { kTseng = 0, kTrident = 1, kNone = 2 };

  VideoUnit(Machine& machine, const SettingsRecord& settings);

  // True when one of the arguments, upper-cased, equals `text`.
  bool ParamPresent(std::string_view text) const;
  void ScreenInit();
  // Start-up step: chooses the page routines and registers VideoExit.
  void VideoInit();
  void SetWritePage(std::uint8_t page);
  void SetDisplayPage(std::uint8_t page);

  Paging paging() const { return paging_; }

 private:
  void VideoExit();
  void clear_window();

  Machine& machine_;
  const SettingsRecord& settings_;
  Paging paging_ = Paging::kNone;
  ExitStep saved_exit_;
};

}  // namespace trelk
