#pragma once
// The PC key in the place of each SDL key. SDL scancodes name positions, not
// characters, so the keyboard acts as a US PC keyboard whatever the host's
// layout; the keypad keys are the keypad's own, whatever Num Lock says.
#include <SDL.h>

#include <optional>

#include "host/key_names.h"

namespace trelk {

// Nothing for a key that a PC keyboard of the time did not have. Print Screen
// is its code E0h 37h alone, as the key sends it with Shift or Ctrl held.
std::optional<Key> pc_key_for(SDL_Scancode scancode);

// The keys the host keeps for itself: they never reach the machine.
enum class HostKey {
  kToggleFullscreen,  // Alt+Enter
  kScreenshot,        // F12
};
std::optional<HostKey> host_key_for(SDL_Scancode scancode, Uint16 modifiers);

}  // namespace trelk
