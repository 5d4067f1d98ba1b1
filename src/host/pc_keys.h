#pragma once
// The PC key in each place of a host's keyboard, one table for every host.
// A place is named by its USB usage (SDL's scancodes are these numbers) or by
// its name in a browser's KeyboardEvent.code ("KeyA", "ShiftLeft"); both name
// positions, not characters, so the keyboard acts as a US PC keyboard whatever
// the layout the player chose. The keypad keys are the keypad's own, whatever
// Num Lock says.
#include <optional>
#include <string_view>

#include "host/key_names.h"

namespace trelk {

// Nothing for a key that a PC keyboard of the time did not have. Print Screen
// is its code E0h 37h alone, as the key sends it with Shift or Ctrl held.
std::optional<Key> pc_key_for_usage(int usage);
std::optional<Key> pc_key_for_code(std::string_view code);

}  // namespace trelk
