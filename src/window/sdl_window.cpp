/*
 * Keeps the machine's last picture in a texture and draws it, scaled, into the window. show fits
 * the texture to the frame, has painter_ fill it and ends in redraw, which can also run alone
 * because the texture keeps the picture. A smooth layout goes through a second texture, prescale_,
 * on the way. picture_point runs the layout backwards, from window units to picture pixels.
 */
#include "window/sdl_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "window/sdl_renderer.h"

namespace trelk {

namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

Uint32 fullscreen_flag(bool on) { return on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0; }

}  // namespace

SdlWindow::SdlWindow(const HostOptions& options) : scaling_(options.scaling), fullscreen_(options.fullscreen) {
  const WindowSize size = options.window.value_or(WindowSize{kStartWidth, kStartHeight});
  window_.reset(SDL_CreateWindow("TRELK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen_flag(fullscreen_)));
  if (!window_) fail("cannot open a window");
  renderer_.reset(make_window_renderer(window_.get()));
  if (!renderer_) fail("cannot draw in the window");
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  // No texture exists yet, so this shows a black window until the first frame.
  redraw();
}

void SdlWindow::fit_texture(int width, int height) {
  if (texture_ && width == texture_width_ && height == texture_height_) return;
  // The old picture goes first: both at once would be the run's peak.
  texture_.reset();
  texture_.reset(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) fail("cannot make the window's picture");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  texture_width_ = width;
  texture_height_ = height;
}

void SdlWindow::show(const Frame& frame) {
  const ScreenImage::Size size = ScreenImage::size_of(frame);
  fit_texture(size.width, size.height);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) == 0) {
    // SDL gives the pitch in bytes and the painter counts in pixels: 2560 bytes are 640 pixels a
    // row.
    painter_.draw_into(frame, static_cast<std::uint32_t*>(pixels), pitch / int{sizeof(std::uint32_t)});
    SDL_UnlockTexture(texture_.get());
  }
  redraw();
}

PictureLayout SdlWindow::current_layout() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  return lay_out_picture(scaling_, width, height, texture_width_, texture_height_);
}

// The picture enlarged by the layout's whole factors, nearest pixel, in a
// texture that is smoothed when drawn; the picture itself when that fails.
SDL_Texture* SdlWindow::prescaled(const PictureLayout& layout) {
  const int width = texture_width_ * layout.prescale_x;
  const int height = texture_height_ * layout.prescale_y;
  if (!prescale_ || width != prescale_width_ || height != prescale_height_) {
    prescale_.reset();
    prescale_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!prescale_) return texture_.get();
    SDL_SetTextureScaleMode(prescale_.get(), SDL_ScaleModeLinear);
    prescale_width_ = width;
    prescale_height_ = height;
  }
  // Filled again at each redraw, since the picture may have changed while its size did not.
  if (SDL_SetRenderTarget(renderer_.get(), prescale_.get()) != 0) return texture_.get();
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  // Back to the window before returning, or the caller's copy would land in prescale_ itself.
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  return prescale_.get();
}

void SdlWindow::redraw() {
  SDL_RenderClear(renderer_.get());
  if (texture_) {
    const PictureLayout layout = current_layout();
    const SDL_Rect where{layout.x, layout.y, layout.width, layout.height};
    SDL_Texture* source = layout.smooth ? prescaled(layout) : texture_.get();
    SDL_RenderCopy(renderer_.get(), source, nullptr, &where);
  }
  SDL_RenderPresent(renderer_.get());
}

void SdlWindow::toggle_fullscreen() {
  // fullscreen_ changes only when SDL made the switch, so a refused one is tried the same way next
  // time.
  if (SDL_SetWindowFullscreen(window_.get(), fullscreen_flag(!fullscreen_)) == 0) fullscreen_ = !fullscreen_;
  redraw();
}

void SdlWindow::abandon() {
  // release() gives up the pointers without running their deleters, so no SDL destroy call is
  // made. Nothing may be drawn afterwards.
  static_cast<void>(prescale_.release());
  static_cast<void>(texture_.release());
  static_cast<void>(renderer_.release());
  static_cast<void>(window_.release());
}

SdlWindow::Point SdlWindow::picture_point(int x, int y) const {
  int window_width = 1, window_height = 1;
  SDL_GetWindowSize(window_.get(), &window_width, &window_height);
  int output_width = 1, output_height = 1;
  SDL_GetRendererOutputSize(renderer_.get(), &output_width, &output_height);
  // Laid out for the VGA size, not the texture's, so mouse steps do not depend on the size of the
  // frame shown.
  const PictureLayout layout = lay_out_picture(scaling_, output_width, output_height, Vga::kWidth, Vga::kHeight);
  // Window units differ from output pixels on a high-DPI display: in a window 800 wide with 1600
  // pixels of output, x = 100 becomes 200.
  const int out_x = x * output_width / std::max(window_width, 1);
  const int out_y = y * output_height / std::max(window_height, 1);
  // With a picture 960 wide starting at 160, out_x = 640 gives 480 * kWidth / 960, the middle.
  // Points on the black bars are not clamped and can fall outside the picture.
  return {(out_x - layout.x) * Vga::kWidth / layout.width, (out_y - layout.y) * Vga::kHeight / layout.height};
}

}  // namespace trelk
