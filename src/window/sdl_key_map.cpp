/*
 * Maps SDL keys to the machine's keys by their place, and picks out the shortcuts the host keeps.
 */
#include "window/sdl_key_map.h"

#include "host/pc_keys.h"

namespace trelk {

// SDL's scancodes are the USB usages of the places.
std::optional<Key> pc_key_for(SDL_Scancode scancode) { return pc_key_for_usage(static_cast<int>(scancode)); }

std::optional<HostKey> host_key_for(SDL_Scancode scancode, Uint16 modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool others = (modifiers & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  // Ctrl, Shift or GUI makes it an ordinary key again, so Ctrl+F12 is no screenshot; the lock keys
  // are not looked at.
  if (others) return std::nullopt;
  if (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) return HostKey::kToggleFullscreen;
  if (!alt && scancode == SDL_SCANCODE_F12) return HostKey::kScreenshot;
  return std::nullopt;
}

}  // namespace trelk
