#include "app/program.h"

#include "platform/program_exit.h"

namespace trelk {

Program::Program(Machine& machine)
    : fatal_errors_(machine),
      paragraph_memory_(machine.run_time(), machine.memory()),
      config_(machine.dos()),
      bank_(machine, fatal_errors_),
      dsp_(machine, config_.settings),
      module_loader_(machine, config_.settings, bank_, paragraph_memory_),
      player_(machine, config_.settings, sound_, module_loader_),
      sound_output_(machine, config_.settings, dsp_, player_, sound_),
      effects_(machine, config_.settings,
               [this](std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint16_t sample) {
                 player_.PlaySample(channel, volume, note, sample);
               }),
      frames_(machine, bank_, paragraph_memory_),
      video_(machine, config_.settings, sound_, frames_),
      pcx_(machine, bank_, video_),
      sprites_(machine, bank_),
      frame_font_(machine, video_, frames_),
      sprite_text_(machine, video_, sprites_),
      keyboard_(machine),
      joystick_(machine),
      input_(machine, keyboard_, joystick_, config_.settings),
      timer_(machine, input_, config_.settings, effects_),
      mouse_(machine),
      main_sequence_(machine, config_, {video_, pcx_, sprites_, frames_, frame_font_, sprite_text_},
                     {keyboard_, input_}, {module_loader_, player_, sound_output_},
                     timer_.TickCounter) {}

void Program::start_units() {
  config_.LoadSettings();
  joystick_.JoystickInit();
  bank_.BankInit();
  dsp_.SbInit();
  sound_output_.SoundInit();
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
