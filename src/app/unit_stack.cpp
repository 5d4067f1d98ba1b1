/*
 * Builds the units in one pass and hands each the earlier ones it works with. Members are
 * constructed in the order the struct declares them, whatever the order of this list, so a unit
 * must be declared after those its constructor uses.
 */
#include "app/unit_stack.h"

#include <cstdint>

namespace trelk {

UnitStack::UnitStack(Machine& machine, SettingsRecord& settings)
    : fatal(machine),
      paragraphs(machine.run_time(), machine.memory()),
      bank(machine, fatal),
      dsp(machine, settings),
      loader(machine, settings, bank, paragraphs),
      player(machine, settings, sound, loader),
      output(machine, settings, dsp, player, sound),
      effects(machine, settings,
              [this](std::uint8_t channel, std::uint8_t volume, std::int8_t note, std::uint16_t sample) {
                // The callback holds this stack's address, so it is valid only while the stack
                // stays where it was built; copying is deleted.
                player.PlaySample(channel, volume, note, sample);
              }),
      frames(machine, bank, paragraphs),
      video(machine, settings, sound, frames),
      pcx(machine, bank, video),
      sprites(machine, bank),
      frame_font(machine, video, frames),
      sprite_text(machine, video, sprites),
      keyboard(machine),
      joystick(machine),
      input(machine, keyboard, joystick, settings),
      timer(machine, input, settings, effects),
      mouse(machine) {}

}  // namespace trelk
