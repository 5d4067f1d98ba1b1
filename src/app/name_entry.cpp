/*
 * Edits a name string owned by the caller. Each pass waits for a key, applies it to the name and
 * repaints the area; running out of time is handled as an Enter.
 */
#include "app/name_entry.h"

namespace trelk {

NameEntry::NameEntry(Machine& machine, SpriteUnit& sprites, SpriteText& sprite_text, std::uint16_t& tick_counter,
                     std::string& player_name)
    : machine_(machine),
      sprites_(sprites),
      sprite_text_(sprite_text),
      tick_counter_(tick_counter),
      player_name_(player_name) {}

void NameEntry::EnterName(FarPtr background) {
  RunTimeKeyboard& keys = machine_.run_time_keyboard();
  for (;;) {
    IdleSteps = 0;
    // A timeout keeps this Enter and so leaves by the same path as a typed one; Enter on an empty
    // name just loops.
    std::uint8_t key = kEnter;
    if (!wait_for_key()) {
      if (player_name_.empty()) player_name_ = kDefaultName;
    } else {
      key = keys.read_key();
      if (key == 0) {
        keys.read_key();  // the scan code of an extended key: dropped with its 0
        continue;
      }
    }
    edit(key);
    redraw(background);
    if (key == kEnter && !player_name_.empty()) return;
  }
}

bool NameEntry::wait_for_key() {
  RunTimeKeyboard& keys = machine_.run_time_keyboard();
  for (;;) {
    // A full step needs 61 ticks; the counter is not cleared on entry, so the first step can come
    // sooner.
    if (tick_counter_ > kTicksPerStep) {
      ++IdleSteps;
      tick_counter_ = 0;
    }
    if (IdleSteps == kTimeoutSteps) return false;
    if (keys.key_pressed()) return true;
  }
}

void NameEntry::edit(std::uint8_t key) {
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
  if (key == ' ' || key == '_' || key == '*' || (key >= 'A' && key <= 'Z')) {
    player_name_.push_back(static_cast<char>(key));
  } else if (key == kBackspace && !player_name_.empty()) {
    player_name_.pop_back();
  }
  // A seventh character is appended above and dropped here.
  if (player_name_.size() > kMaxLength) player_name_.pop_back();
}

void NameEntry::redraw(FarPtr background) {
  sprites_.PutScreenRect(background, 0, kAreaTop, 319, kAreaBottom);
  // A width of 61 gives x = 150 - 30 = 120.
  const int x = kCentreX - sprite_text_.NameWidth(player_name_) / 2;
  sprite_text_.DrawSpriteText(static_cast<std::int16_t>(x), static_cast<std::int16_t>(kAreaTop), player_name_);
}

}  // namespace trelk
