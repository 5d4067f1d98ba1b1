#pragma once
// The game-over sequence: the picture with music, the qualification test, the
// name entry and saving on the entry path, and the table display on both.
#include <cstdint>
#include <string>

#include "app/config_unit.h"
#include "app/name_entry.h"
#include "app/sprite_text.h"
#include "gfx/frame_font.h"
#include "gfx/frames.h"
#include "gfx/pcx.h"
#include "gfx/sprites.h"
#include "gfx/video.h"
#include "input/input_unit.h"
#include "input/keyboard_unit.h"
#include "platform/machine.h"
#include "sound/module_loader.h"
#include "sound/module_player.h"
#include "sound/sound_output.h"

namespace trelk {

// The graphics units the sequence draws with.
struct Graphics {
  VideoUnit& video;
  PcxLoader& pcx;
  SpriteUnit& sprites;
  FrameSet& frames;
  FrameFont& frame_font;
  SpriteText& sprite_text;
};

// The keyboard handler that the sequence takes out and puts back, and the
// controls that end the table display.
struct Controls {
  KeyboardUnit& keyboard;
  InputUnit& input;
};

// The music: the module's loader, the player and the card's output.
struct Music {
  ModuleLoader& loader;
  ModulePlayer& player;
  SoundOutput& output;
};

class MainSequence {
 public:
  static constexpr std::uint8_t kFullTime = 0;
  static constexpr std::uint8_t kCutShort = 10;
  static constexpr std::uint32_t kGameOverMs = 2000;
  static constexpr std::uint16_t kTableMs = 5000;

  // The zoom: two bands of 100 rows of 320 pixels, and the steps of the scale.
  static constexpr std::uint16_t kBandBytes = 32000;
  static constexpr std::uint16_t kBandRows = 100;
  static constexpr std::int16_t kZoomEnd = 100;
  static constexpr std::int16_t kZoomStep = 2;
  static constexpr std::size_t kFirstZoomSprite = 36;
  static constexpr std::size_t kSecondZoomSprite = 37;

  // What ends the table display early: fire 1 or 2, or Esc, the key with
  // scan code 27 (right bracket) or Space in the key snapshot.
  static constexpr std::size_t kFire1 = JoystickUnit::kButtonA1;
  static constexpr std::size_t kFire2 = JoystickUnit::kButtonA2;
  static constexpr std::uint8_t kEscScan = 1;
  static constexpr std::uint8_t kScan27 = 27;
  static constexpr std::uint8_t kSpaceScan = 57;

  // `tick_counter` is the timer's TickCounter, which the name entry reads.
  MainSequence(Machine& machine, ConfigUnit& config, Graphics graphics, Controls controls, Music music,
               std::uint16_t& tick_counter);

  // Runs the whole sequence and ends the program; never returns.
  [[noreturn]] void GameOverFlow();
  void ShowTopFive();
  // Up to `passes_ms` passes of a 1 ms wait; a key or fire button that ends
  // it fades picture and music out and ends the program with kCutShort.
  void WaitOrQuit(std::uint16_t passes_ms);

  std::string PlayerName;         // 0..6 characters during the entry
  std::uint8_t FadeMusic = 1;     // non-zero: the fades move the music volume too
  std::uint16_t MusicModule = 0;  // the loaded module's header segment; 0: none

 private:
  // One zoom picture: the band saved from the screen, where the sprite is
  // drawn at scale k (x = base_x - k), and the rows of the band put back.
  struct Zoom {
    std::size_t sprite;
    std::uint16_t saved_top, saved_bottom;
    std::int16_t base_x, y;
    std::uint16_t shown_top, shown_bottom;
  };

  void apply_cheat();
  void enter_name_path();
  void save_name_background(FarPtr background);
  void empty_bios_keyboard_buffer();
  void zoom_in(const Zoom& zoom, FarPtr background, FarPtr composition);
  void draw_table();
  void blank_screen(bool off);
  bool quit_asked() const;
  [[noreturn]] void cut_short();
  void start_music();
  void stop_music();

  Machine& machine_;
  ConfigUnit& config_;
  Graphics gfx_;
  Controls controls_;
  Music music_;
  NameEntry name_entry_;
};

}  // namespace trelk
