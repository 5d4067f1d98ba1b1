#pragma once
// The fields of TRELK.CFG by the names a player uses: each with its value as
// `trelksetup set NAME=VALUE` takes it and its meaning in words.
//   sound=speaker|blaster|blaster-low|none   sb=PORT,IRQ (hex port, IRQ 2-7)
//   paging=tseng|trident|none                grey=on|off   music=on|off
//   slow-palette=on|off                      keys=LEFT,RIGHT,UP,DOWN,FIRE1,FIRE2
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_record.h"
#include "host/sound_card_place.h"  // the sound cards sb= takes, as the virtual PC fits them

namespace trelk::setup {

inline constexpr std::string_view kSettingNames[] = {"sound", "sb", "paging", "grey", "music", "slow-palette", "keys"};

// Sets one field from "NAME=VALUE". On an unknown name or value the record is
// left as it was and the result says what is allowed.
std::optional<std::string> apply_setting(SettingsRecord& record, std::string_view assignment);

// The words a field takes, for the fields that take one of a few; empty for
// sb and keys.
std::vector<std::string_view> choices_of(std::string_view name);

struct Field {
  std::string name;     // as `set` takes it, or control, score, level
  std::string value;    // as `set` takes it; a value set cannot write is shown as "unknown (N)"
  std::string meaning;  // what the program does with it
};

// Every field the program reads, in the order of `kSettingNames`, then the
// control device, the last game's score and its level.
std::vector<Field> describe(const SettingsRecord& record);

// The name `keys=` takes for one control key: a key name, "none" for a code
// that never reads as pressed, or "?XXh" for a code no key sends.
std::string control_key_name(std::uint8_t scan);

// Every code `keys=` stores for a key, once each, in the order of the key
// names (letters, digits, then the others), and last "none": the round that
// the menu's Left and Right go through.
std::vector<std::uint8_t> control_key_round();

// Upper-case hex digits, as ports are written.
std::string hex_digits(unsigned value);

// The code `keys=` stores for one key name (FFh for "none"); nothing for a
// name the game cannot read as a key.
std::optional<std::uint8_t> control_key_scan(std::string_view name);

// What a setup program chooses: a Sound Blaster at 220h on IRQ 7 at the higher
// rate, Tseng paging, colour, music on, the arrows with Ctrl and Alt as fire 1
// and fire 2; no score and every reserved byte zero.
SettingsRecord setup_defaults();

}  // namespace trelk::setup
