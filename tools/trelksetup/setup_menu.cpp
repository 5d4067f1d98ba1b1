/*
 * Runs a full-screen curses menu over a private copy of the game's settings. run() draws the
 * items, reads one key, and lets it move the current line or change the record through step() or
 * enter(). Value texts are worked out from the record at each drawing, so a change needs no
 * display update of its own. Nothing outside the menu changes until enter() hands the copy to the
 * folder; status_ carries the outcome of a key prompt or failed save to the next drawing.
 */
#include "setup_menu.h"

#include <curses.h>

#include <algorithm>

#include "app/config_unit.h"
#include "named_settings.h"
#include "system/failure.h"

namespace trelk::setup {

namespace {

constexpr int kEscape = 27;
constexpr int kFirstItemRow = 2;
constexpr int kRowsBelow = 3;  // a blank line, the help, the status or a prompt
constexpr int kLabelWidth = 22;
constexpr int kValueWidth = 14;
constexpr int kPortCount = (kHighestCardPort - kLowestCardPort) / kCardPortStep + 1;
constexpr int kIrqCount = kHighestCardIrq - kLowestCardIrq + 1;
constexpr const char* kKeyLabels[] = {"Left", "Right", "Up", "Down", "Fire 1", "Fire 2"};

// Adding count before the second remainder lifts the negative results C++ gives: wrap(-1, 7) is
// (-1 + 7) % 7 = 6.
int wrap(int value, int count) { return ((value % count) + count) % count; }

// The name must be in the list. The reference points into the caller's vector, which has to
// outlive its use.
const Field& field_named(const std::vector<Field>& fields, const std::string& name) {
  return *std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
}

// Curses for as long as the menu runs, whatever way it is left.
class Screen {
 public:
  Screen() {
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    // Esc is also the first byte of the sequences arrow keys send; curses waits these 25 ms for
    // the rest before it reports a lone Esc.
    set_escdelay(25);
    curs_set(0);
  }
  ~Screen() { endwin(); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
};

}  // namespace

// record_ is a copy, so leaving needs no undo; the folder itself must outlive the menu.
SetupMenu::SetupMenu(GameFolder& folder) : folder_(folder), record_(folder.settings) {
  items_ = {{Kind::kChoice, "Sound device", "sound"},
            {Kind::kPort, "Sound Blaster port", ""},
            {Kind::kIrq, "Sound Blaster IRQ", ""},
            {Kind::kChoice, "Paging hardware", "paging"},
            {Kind::kChoice, "Grey display", "grey"},
            {Kind::kChoice, "Music", "music"},
            {Kind::kChoice, "Slow palette writes", "slow-palette"}};
  for (std::size_t k = 0; k < std::size(kKeyLabels); ++k) {
    items_.push_back({Kind::kKey, std::string("Key: ") + kKeyLabels[k], "", k});
  }
  items_.push_back({Kind::kSave, "Save", ""});
  items_.push_back({Kind::kLeave, "Leave without saving", ""});
}

std::string SetupMenu::value_of(const Item& item) const {
  switch (item.kind) {
    case Kind::kChoice:
      return field_named(describe(record_), item.setting).value;
    case Kind::kPort:
      return hex_digits(record_.SbPort) + "h";
    case Kind::kIrq:
      return std::to_string(record_.SbIrq);
    case Kind::kKey:
      return control_key_name(record_.ControlKeys[item.key]);
    case Kind::kSave:
    case Kind::kLeave:
      return "";
  }
  return "";
}

std::string SetupMenu::meaning_of(const Item& item) const {
  switch (item.kind) {
    case Kind::kChoice:
      return field_named(describe(record_), item.setting).meaning;
    case Kind::kKey:
      return "Enter: a key by name; Left/Right: next";
    case Kind::kSave:
      return "write " + std::string(ConfigUnit::kSettingsFile) + " and leave";
    default:
      return "";
  }
}

int SetupMenu::rows_shown() const {
  // A 12-line terminal leaves 12 - 2 - 3 = 7 rows; a tiny one still gets 1, so the current line
  // has a place.
  return std::clamp(LINES - kFirstItemRow - kRowsBelow, 1, static_cast<int>(items_.size()));
}

void SetupMenu::draw() {
  const auto shown = static_cast<std::size_t>(rows_shown());
  // Scrolls just far enough to show the current line: with 7 rows, top_ 0 and current_ 9, the
  // lower bound 9 + 1 - 7 = 3 becomes top_. The comparison guards the unsigned subtraction from
  // wrapping below zero.
  top_ = std::clamp(top_, current_ + 1 > shown ? current_ + 1 - shown : 0, current_);
  erase();
  mvaddstr(0, 1, "TRELK setup");
  if (shown < items_.size()) {
    mvprintw(0, 14, "(lines %zu-%zu of %zu)", top_ + 1, top_ + shown, items_.size());
  }
  for (std::size_t i = top_; i < top_ + shown; ++i) {
    const int row = kFirstItemRow + static_cast<int>(i - top_);
    if (i == current_) attron(A_REVERSE);
    mvprintw(row, 1, "%c%-*s%-*s", i == current_ ? '>' : ' ', kLabelWidth, items_[i].label.c_str(), kValueWidth,
             value_of(items_[i]).c_str());
    if (i == current_) attroff(A_REVERSE);
    // The meaning starts at column 2 + 22 + 14 = 38, so 80 columns leave it 40 characters. The
    // floor of 0 matters because curses takes a count of -1 for the whole string.
    mvaddnstr(row, 2 + kLabelWidth + kValueWidth, meaning_of(items_[i]).c_str(), std::max(0, COLS - 40));
  }
  const int bottom = kFirstItemRow + static_cast<int>(shown) + 1;
  mvaddstr(bottom, 1, "Up/Down: choose   Left/Right/Enter: change   Esc: leave without saving");
  mvaddnstr(bottom + 1, 1, status_.c_str(), std::max(0, COLS - 2));
  refresh();
}

void SetupMenu::step(const Item& item, int direction) {
  switch (item.kind) {
    case Kind::kChoice: {
      const auto words = choices_of(item.setting);
      const std::string now = value_of(item);
      const auto at = std::find(words.begin(), words.end(), now);
      // A value no word names starts the round at the first word.
      const int next = at == words.end()
                           ? 0
                           : wrap(static_cast<int>(at - words.begin()) + direction, static_cast<int>(words.size()));
      apply_setting(record_, item.setting + "=" + std::string(words[static_cast<std::size_t>(next)]));
      break;
    }
    case Kind::kPort: {
      const int index = (record_.SbPort - kLowestCardPort) / kCardPortStep;
      // A port below the lowest gives an index of 0 or less, which the upper bound alone would
      // pass; the remainder test turns away ports between two steps.
      const bool known = record_.SbPort >= kLowestCardPort && index < kPortCount && record_.SbPort % kCardPortStep == 0;
      // A port outside the list starts the round at 220h, the usual one.
      const int next = known ? index + direction : (0x220 - kLowestCardPort) / kCardPortStep;
      record_.SbPort = static_cast<std::uint16_t>(kLowestCardPort + kCardPortStep * wrap(next, kPortCount));
      break;
    }
    case Kind::kIrq:
      // An unlisted value needs no test, as wrap brings it into range. With IRQs 2 to 7, a step
      // right from 7 gives 2 + wrap(6, 6) = 2.
      record_.SbIrq =
          static_cast<std::uint8_t>(kLowestCardIrq + wrap(record_.SbIrq - kLowestCardIrq + direction, kIrqCount));
      break;
    case Kind::kKey: {
      const std::vector<std::uint8_t> round = control_key_round();
      const auto at = std::find(round.begin(), round.end(), record_.ControlKeys[item.key]);
      // A code no key sends starts the round at the first key.
      const int next = at == round.end()
                           ? 0
                           : wrap(static_cast<int>(at - round.begin()) + direction, static_cast<int>(round.size()));
      record_.ControlKeys[item.key] = round[static_cast<std::size_t>(next)];
      break;
    }
    default:
      break;
  }
}

// Esc gives nothing, while Enter gives the text typed, even an empty one. The prompt takes the row
// where draw() puts the status.
std::optional<std::string> SetupMenu::read_name(const std::string& prompt) const {
  std::string name;
  const int row = kFirstItemRow + rows_shown() + 2;
  curs_set(1);
  while (true) {
    move(row, 0);
    clrtoeol();
    mvprintw(row, 1, "%s%s", prompt.c_str(), name.c_str());
    refresh();
    const int c = getch();
    if (c == kEscape) break;
    if (c == '\n' || c == '\r' || c == KEY_ENTER) {
      curs_set(0);
      return name;
    }
    if ((c == KEY_BACKSPACE || c == 127 || c == 8) && !name.empty()) name.pop_back();
    // Takes printable ASCII except the space, up to 16 characters; curses codes for arrows and the
    // like lie above this range and are ignored.
    if (c >= 0x21 && c <= 0x7E && name.size() < 16) name += static_cast<char>(c);
  }
  curs_set(0);
  return std::nullopt;
}

void SetupMenu::ask_key(const Item& item) {
  const auto name =
      read_name(std::string("Key for ") + kKeyLabels[item.key] + " (a name such as LeftCtrl, Space, A): ");
  if (!name) {
    status_.clear();
    return;
  }
  const auto scan = control_key_scan(*name);
  if (scan) record_.ControlKeys[item.key] = *scan;
  status_ = scan ? "" : "\"" + *name + "\" is not a key the game can read";
}

std::optional<std::string> SetupMenu::enter() {
  const Item& item = items_[current_];
  switch (item.kind) {
    case Kind::kKey:
      ask_key(item);
      return std::nullopt;
    case Kind::kSave:
      // A failed save keeps the menu open with the edits still in record_, so the player can try
      // again.
      try {
        folder_.save_settings(record_);
      } catch (const Failure& failure) {
        status_ = "Not saved: " + failure.message();
        return std::nullopt;
      }
      return std::string("Saved ") + ConfigUnit::kSettingsFile + ".";
    case Kind::kLeave:
      return std::string("Nothing saved.");
    default:
      step(item, 1);
      return std::nullopt;
  }
}

std::string SetupMenu::run() {
  // Lives until the return, so curses has ended before the caller gets the line to print.
  const Screen screen;
  while (true) {
    draw();
    const int c = getch();
    if (c == kEscape) return "Nothing saved.";
    if (c == KEY_UP)
      current_ = static_cast<std::size_t>(wrap(static_cast<int>(current_) - 1, static_cast<int>(items_.size())));
    if (c == KEY_DOWN) current_ = (current_ + 1) % items_.size();
    if (c == KEY_LEFT || c == KEY_RIGHT) step(items_[current_], c == KEY_LEFT ? -1 : 1);
    if (c == '\n' || c == '\r' || c == KEY_ENTER) {
      if (auto done = enter()) return *done;
    }
  }
}

}  // namespace trelk::setup
