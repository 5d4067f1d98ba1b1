#pragma once
// The name entry: the player types up to six characters (letters, space, "_"
// and "*"; Backspace takes one back), shown centred on column 150 in the
// sprite font, and ends with Enter. About 45 s without a key ends it too,
// with "TRELK" when nothing was typed. Keys come from the BIOS buffer through
// the run time; the idle time from the timer's TickCounter.
#include <cstdint>
#include <string>

#include "app/sprite_text.h"
#include "gfx/sprites.h"
#include "platform/machine.h"

namespace trelk {

class NameEntry {
 public:
  static constexpr std::uint16_t kTicksPerStep = 60;  // a step counts when the counter passes this
  static constexpr std::int32_t kTimeoutSteps = 40;
  static constexpr std::size_t kMaxLength = 6;
  static constexpr const char* kDefaultName = "TRELK";
  static constexpr std::uint8_t kEnter = 13;
  static constexpr std::uint8_t kBackspace = 8;
  // The name area: rows 100 to 149 are put back before each redraw.
  static constexpr std::uint16_t kAreaTop = 100;
  static constexpr std::uint16_t kAreaBottom = 149;
  static constexpr std::int16_t kCentreX = 150;

  // `tick_counter` is the timer's TickCounter; `player_name` the sequence's PlayerName.
  NameEntry(Machine& machine, SpriteUnit& sprites, SpriteText& sprite_text, std::uint16_t& tick_counter,
            std::string& player_name);

  // Expects an empty name, an empty BIOS buffer and the name area's
  // background in the first rows of `background`; returns with 1 to 6 characters.
  void EnterName(FarPtr background);

  std::int32_t IdleSteps = 0;

 private:
  // Polls without a pause; false when the entry timed out.
  bool wait_for_key();
  void edit(std::uint8_t key);
  void redraw(FarPtr background);

  Machine& machine_;
  SpriteUnit& sprites_;
  SpriteText& sprite_text_;
  std::uint16_t& tick_counter_;
  std::string& player_name_;
};

}  // namespace trelk
