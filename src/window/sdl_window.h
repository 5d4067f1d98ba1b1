#pragma once
// The window: title "TRELK", resizable, showing the screen image at 4:3 with
// black bars, scaled as the options say (host/picture_layout.h), in a window
// or at the desktop's size, with the renderer window/sdl_renderer.h chooses.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "host/host_options.h"
#include "host/picture_layout.h"
#include "host/screen_image.h"

namespace trelk {

class SdlWindow {
 public:
  static constexpr int kStartWidth = 960;
  static constexpr int kStartHeight = 720;

  struct Point {
    int x, y;
  };

  // Needs SDL's video; throws std::runtime_error when the window cannot be made.
  explicit SdlWindow(const HostOptions& options);

  // Shows `frame` now, drawn straight into the texture.
  void show(const Frame& frame);
  // Shows the last image again (the window was uncovered or resized).
  void redraw();
  void toggle_fullscreen();
  // Lets go of the window without a word to the display, which is gone:
  // closing a window waits for the display's answer, which would never come.
  void abandon();

  SDL_Window* handle() const { return window_.get(); }
  bool has_input_focus() const { return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0; }
  // The picture pixel under a point of the window (in SDL's window units).
  Point picture_point(int x, int y) const;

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
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

  void fit_texture(int width, int height);
  PictureLayout current_layout() const;
  SDL_Texture* prescaled(const PictureLayout& layout);

  Scaling scaling_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  ScreenImage painter_;  // draws into texture_; holds no pixels of its own
  Texture texture_;      // the picture, pixel for pixel
  Texture prescale_;     // kSharp: the picture at whole factors, smoothed from
  int texture_width_ = 0;
  int texture_height_ = 0;
  int prescale_width_ = 0;
  int prescale_height_ = 0;
  bool fullscreen_ = false;
};

}  // namespace trelk
