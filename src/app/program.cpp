/*
 * Wires the units together, starts them and runs the main sequence, whose end arrives as a
 * ProgramExit exception carrying the exit code.
 */
#include "app/program.h"

#include "platform/program_exit.h"

namespace trelk {

// Each initializer uses members built before it, so their declaration order in the class matters.
Program::Program(Machine& machine)
    : config_(machine.dos()),
      units_(machine, config_.settings),
      main_sequence_(machine, config_,
                     {units_.video, units_.pcx, units_.sprites, units_.frames, units_.frame_font, units_.sprite_text},
                     {units_.keyboard, units_.input}, {units_.loader, units_.player, units_.output},
                     units_.timer.TickCounter) {}

void Program::start_units() {
  config_.LoadSettings();
  units_.joystick.JoystickInit();
  units_.bank.BankInit();
  units_.dsp.SbInit();
  units_.output.SoundInit();
  units_.video.VideoInit();
  units_.mouse.MouseInit();
  units_.input.InputInit();
  units_.timer.TimerInit();
  units_.sprites.SpriteInit();
}

std::uint8_t Program::run() {
  try {
    // Inside the try, so a ProgramExit thrown during start-up also becomes the return value.
    start_units();
    main_sequence_.GameOverFlow();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace trelk
