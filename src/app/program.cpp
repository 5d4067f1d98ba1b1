#include "app/program.h"

#include "platform/program_exit.h"

namespace trelk {

Program::Program(Machine& machine)
    : fatal_errors_(machine),
      paragraph_memory_(machine.run_time(), machine.memory()),
      config_(machine.dos()),
      bank_(machine, fatal_errors_),
      frames_(machine, bank_, paragraph_memory_),
      video_(machine, config_.settings, sound_, frames_),
      pcx_(machine, bank_, video_),
      sprites_(machine, bank_),
      frame_font_(machine, video_, frames_),
      sprite_text_(machine, video_, sprites_),
      keyboard_(machine),
      joystick_(machine),
      input_(machine, keyboard_, joystick_, config_.settings),
      timer_(machine, input_, config_.settings, no_effects_),
      mouse_(machine),
      main_sequence_(machine, config_, {video_, pcx_, sprites_, frames_, frame_font_, sprite_text_},
                     {keyboard_, input_}, timer_.TickCounter) {}

void Program::start_units() {
  config_.LoadSettings();
  joystick_.JoystickInit();
  bank_.BankInit();
  video_.VideoInit();
  mouse_.MouseInit();
  input_.InputInit();
  timer_.TimerInit();
  sprites_.SpriteInit();
}

std::uint8_t Program::run() {
  try {
    start_units();
    main_sequence_.GameOverFlow();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace trelk
