#pragma once
// The video unit: the launch guard, the 320x200 mode with 256 colours, the
// two display pages of Tseng and Trident cards, the palette and the fades.
#include <cstdint>
#include <string_view>

#include "base/settings_record.h"
#include "base/sound_state.h"
#include "gfx/frames.h"
#include "gfx/palette.h"
#include "platform/machine.h"

namespace trelk {

class VideoUnit {
 public:
  static constexpr std::uint16_t kWindowSegment = 0xA000;
  static constexpr std::uint16_t kFrameBytes = 320 * 200;
  static constexpr std::uint8_t kGuardExitCode = 255;

  enum class Paging : std::uint8_t { kTseng = 0, kTrident = 1, kNone = 2 };

  // `sound` holds the music volume that the fades move; VideoInit empties
  // the frame table of `frames`.
  VideoUnit(Machine& machine, const SettingsRecord& settings, SoundState& sound, FrameSet& frames);

  // True when one of the arguments, upper-cased, equals `text`.
  bool ParamPresent(std::string_view text) const;
  void ScreenInit();
  // Start-up step: chooses the page routines and registers VideoExit.
  void VideoInit();
  void SetWritePage(std::uint8_t page);
  // The page the last SetWritePage selected (0 on a card without paging).
  std::uint8_t WritePage() const { return write_page_; }
  void SetDisplayPage(std::uint8_t page);

  // Waits for the start of a vertical retrace, then sends all 768 bytes to
  // the DAC from register 0.
  void WritePalette(const Palette& palette);
  // Shows CurrentPalette; with grey display the BIOS turns registers 0..254
  // grey and the three palettes take what the DAC then holds.
  void ApplyPalette();
  // From TargetPalette to black, and from black to TargetPalette, one step
  // per retrace until a step changes nothing (that step is written too).
  // While `fade_music` (the main sequence's FadeMusic) is non-zero, each
  // step also moves the music volume by 10.
  void FadeOut(std::uint8_t fade_music);
  void FadeIn(std::uint8_t fade_music);

  Paging paging() const { return paging_; }

  Palette CurrentPalette{};  // the last picture's colours as applied
  Palette TargetPalette{};   // where a fade-in ends and a fade-out starts
  Palette WorkingPalette{};  // what the DAC holds during and after a fade

 private:
  void VideoExit();
  void clear_window();
  void wait_for_retrace();

  Machine& machine_;
  const SettingsRecord& settings_;
  SoundState& sound_;
  FrameSet& frames_;
  Paging paging_ = Paging::kNone;
  std::uint8_t write_page_ = 0;
  ExitStep saved_exit_;
};

}  // namespace trelk
