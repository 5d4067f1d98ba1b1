#pragma once
// The window: title "TRELK", resizable, showing the screen image at 4:3 and
// as large as fits, with black bars where the window's shape is not 4:3.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "host/screen_image.h"

namespace trelk {

class SdlWindow {
 public:
  // The picture's position in the window's logical units: 320 wide, 240 high.
  static constexpr int kLogicalWidth = 320;
  static constexpr int kLogicalHeight = 240;
  static constexpr int kStartScale = 3;

  // Needs SDL's video; throws std::runtime_error when the window cannot be made.
  SdlWindow();

  // Shows `image` now.
  void show(const ScreenImage& image);
  // Shows the last image again (the window was uncovered or resized).
  void redraw();

  bool has_input_focus() const { return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0; }

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  void fit_texture(int width, int height);

  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  int texture_width_ = 0;
  int texture_height_ = 0;
};

}  // namespace trelk
