#pragma once
// The PC key in the place of each SDL key (host/pc_keys.h), and the keys the
// window keeps for itself.
#include <SDL.h>

#include <optional>

#include "host/key_names.h"

namespace trelk {

std::optional<Key> pc_key_for(SDL_Scancode scancode);

// The keys the host keeps for itself: they never reach the machine.
enum class HostKey {
  kToggleFullscreen,  // Alt+Enter
  kScreenshot,        // F12
};
std::optional<HostKey> host_key_for(SDL_Scancode scancode, Uint16 modifiers);

}  // namespace trelk
