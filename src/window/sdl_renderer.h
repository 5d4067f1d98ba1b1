#pragma once
// The window's renderer. OpenGL drawn by the processor (Mesa's llvmpipe and
// its kin, as under a display without a GPU) costs several times the CPU and
// memory of SDL's own software renderer for the same picture, so that one is
// used wherever OpenGL would not be drawn by a GPU; where that can be told
// before OpenGL is loaded, it never is.
#include <SDL.h>

namespace trelk {

// Null with SDL's error when no renderer can draw in `window`.
SDL_Renderer* make_window_renderer(SDL_Window* window);

}  // namespace trelk
