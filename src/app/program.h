#pragma once
// The program: owns every unit, starts them in their fixed order and runs the
// main sequence. `run` returns the exit code the program ended with.
#include <cstdint>

#include "app/config_unit.h"
#include "app/main_sequence.h"
#include "app/sprite_text.h"
#include "bank/bank_reader.h"
#include "base/sound_state.h"
#include "gfx/frame_font.h"
#include "gfx/frames.h"
#include "gfx/pcx.h"
#include "gfx/sprites.h"
#include "gfx/video.h"
#include "input/input_unit.h"
#include "input/joystick_unit.h"
#include "input/keyboard_unit.h"
#include "input/mouse_unit.h"
#include "input/timer_unit.h"
#include "platform/machine.h"
#include "sound/module_loader.h"
#include "sound/module_player.h"
#include "sound/sb_dsp.h"
#include "sound/sound_effects.h"
#include "sound/sound_output.h"
#include "support/fatal_error.h"
#include "support/paragraph_memory.h"

namespace trelk {

class Program {
 public:
  explicit Program(Machine& machine);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::uint8_t run();

  ConfigUnit& config() { return config_; }
  MainSequence& main_sequence() { return main_sequence_; }
  BankReader& bank() { return bank_; }
  VideoUnit& video() { return video_; }
  SpriteUnit& sprites() { return sprites_; }
  FrameSet& frames() { return frames_; }
  SoundState& sound() { return sound_; }
  KeyboardUnit& keyboard() { return keyboard_; }
  JoystickUnit& joystick() { return joystick_; }
  MouseUnit& mouse() { return mouse_; }
  ModulePlayer& player() { return player_; }
  SoundOutput& sound_output() { return sound_output_; }

 private:
  void start_units();

  FatalErrors fatal_errors_;
  ParagraphMemory paragraph_memory_;
  ConfigUnit config_;
  BankReader bank_;
  SoundState sound_;
  SbDsp dsp_;
  ModuleLoader module_loader_;
  ModulePlayer player_;
  SoundOutput sound_output_;
  SoundEffects effects_;
  FrameSet frames_;
  VideoUnit video_;
  PcxLoader pcx_;
  SpriteUnit sprites_;
  FrameFont frame_font_;
  SpriteText sprite_text_;
  KeyboardUnit keyboard_;
  JoystickUnit joystick_;
  InputUnit input_;
  TimerUnit timer_;
  MouseUnit mouse_;
  MainSequence main_sequence_;
};

}  // namespace trelk
