#pragma once
// The game-over sequence: the picture with music, the qualification test, the
// name entry and saving on the entry path, and the table display on both.
#include <cstdint>
#include <string>

#include "app/config_unit.h"
#include "gfx/video.h"
#include "platform/machine.h"

namespace trelk {

class MainSequence {
 public:
  static constexpr std::uint8_t kFullTime = 0;
  static constexpr std::uint8_t kCutShort = 10;
  static constexpr std::uint32_t kGameOverMs = 2000;
  static constexpr std::uint16_t kTableMs = 5000;
  // The name a player gets who types nothing before the entry times out.
  static constexpr const char* kDefaultName = "TRELK";

  MainSequence(Machine& machine, ConfigUnit& config, VideoUnit& video);

  // Runs the whole sequence and ends the program; never returns.
  [[noreturn]] void GameOverFlow();
  void ShowTopFive();
  void WaitOrQuit(std::uint16_t passes_ms);

  std::string PlayerName;     // 0..6 characters during the entry
  std::uint8_t FadeMusic = 1;  // non-zero: the fades move the music volume too

 private:
  void apply_cheat();
  void enter_name_path();

  Machine& machine_;
  ConfigUnit& config_;
  VideoUnit& video_;
};

}  // namespace trelk
