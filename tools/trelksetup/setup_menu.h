#pragma once
// The setup menu in a terminal: the settings a DOS setup program offered, one
// a line. Up and Down choose a line; Left, Right and Enter change its value
// (Enter asks for a control key by name, Left and Right go through the keys); "Save" writes TRELK.CFG and leaves;
// Esc or "Leave" leave without writing anything.
#include <optional>
#include <string>
#include <vector>

#include "game_folder.h"

namespace trelk::setup {

class SetupMenu {
 public:
  explicit SetupMenu(GameFolder& folder);

  // Runs the menu until it is left; the result is the line to print then.
  std::string run();

 private:
  enum class Kind { kChoice, kPort, kIrq, kKey, kSave, kLeave };
  struct Item {
    Kind kind;
    std::string label;
    std::string setting;  // the field's name, for a choice
    std::size_t key = 0;  // which control key
  };

  // The item lines that fit the terminal; the first shown follows the
  // current line, so that it and the help below always show.
  int rows_shown() const;
  void draw();
  std::string value_of(const Item& item) const;
  std::string meaning_of(const Item& item) const;
  void step(const Item& item, int direction);
  void ask_key(const Item& item);
  std::optional<std::string> read_name(const std::string& prompt) const;
  // What Enter does on the current line; the result is set when the menu is left.
  std::optional<std::string> enter();

  GameFolder& folder_;
  SettingsRecord record_;
  std::vector<Item> items_;
  std::size_t current_ = 0;
  std::size_t top_ = 0;  // the first item shown
  std::string status_;
};

}  // namespace trelk::setup
