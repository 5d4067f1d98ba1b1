/*
 * Opens a window with a renderer and puts one picture at a time into it through a streaming
 * texture. show() uploads the pixels and then calls redraw(), which also works alone because the
 * texture keeps the last picture. A failure to make the window, renderer or texture is thrown with
 * SDL's error text.
 */
#include "host/sdl_window.h"

#include <stdexcept>
#include <string>

namespace trelk {

namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlWindow::SdlWindow() {
  window_.reset(SDL_CreateWindow("TRELK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kLogicalWidth * kStartScale, kLogicalHeight * kStartScale, SDL_WINDOW_RESIZABLE));
  if (!window_) fail("cannot open a window");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) fail("cannot draw in the window");
  // The whole image goes to the logical screen; SDL scales it to the window
  // and keeps the aspect with bars.
  if (SDL_RenderSetLogicalSize(renderer_.get(), kLogicalWidth, kLogicalHeight) != 0) fail("cannot scale the window");
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void SdlWindow::fit_texture(int width, int height) {
  // Images of an unchanged size reuse the texture; only another width or height makes a new one.
  if (texture_ && width == texture_width_ && height == texture_height_) return;
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) fail("cannot make the window's picture");
  texture_width_ = width;
  texture_height_ = height;
}

void SdlWindow::show(const ScreenImage& image) {
  fit_texture(image.width(), image.height());
  SDL_UpdateTexture(texture_.get(), nullptr, image.pixels().data(), image.width() * int{sizeof(std::uint32_t)});
  redraw();
}

void SdlWindow::redraw() {
  SDL_RenderClear(renderer_.get());
  // Before the first show() there is no texture, so a redraw gives plain black.
  if (texture_) SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace trelk
