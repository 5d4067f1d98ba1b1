#pragma once
// Every unit of the program over one machine and one settings record, built
// in the program's order and wired to each other as the program wires them:
// the program, the test rigs, the tools and the fuzz targets all stand on it,
// so that a unit's constructor is called in this one place. Building starts
// nothing (a constructor only registers the unit's native routines); each
// user starts the units it drives.
#include "app/sprite_text.h"
#include "bank/bank_reader.h"
#include "base/settings_record.h"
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

// `settings` is read by the units (and the timer's joystick detection writes
// its ControlDevice); it and `machine` outlive the stack.
struct UnitStack {
  UnitStack(Machine& machine, SettingsRecord& settings);
  UnitStack(const UnitStack&) = delete;
  UnitStack& operator=(const UnitStack&) = delete;

  FatalErrors fatal;
  ParagraphMemory paragraphs;
  BankReader bank;
  SoundState sound;
  SbDsp dsp;
  ModuleLoader loader;
  ModulePlayer player;
  SoundOutput output;
  SoundEffects effects;
  FrameSet frames;
  VideoUnit video;
  PcxLoader pcx;
  SpriteUnit sprites;
  FrameFont frame_font;
  SpriteText sprite_text;
  KeyboardUnit keyboard;
  JoystickUnit joystick;
  InputUnit input;
  TimerUnit timer;
  MouseUnit mouse;
};

}  // namespace trelk
