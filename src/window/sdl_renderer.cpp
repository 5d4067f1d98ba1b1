#include "window/sdl_renderer.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <array>
#include <optional>
#include <string_view>

namespace trelk {

namespace {

constexpr unsigned kGlRendererString = 0x1F01;  // GL_RENDERER

// Whether the X server that shows `window` lets a client draw with a GPU:
// Mesa needs DRI2 or DRI3 for that, NVIDIA's driver brings its own extension.
// Without any of them, OpenGL there is drawn by the processor. Nothing when
// the window is not on X. Xlib is SDL's to load, so it is reached by name.
std::optional<bool> x_server_renders_directly(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return std::nullopt;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  std::optional<bool> direct;
  if (query != nullptr) {
    direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (query(info.info.x11.display, extension, &opcode, &event, &error) != 0) direct = true;
    }
  }
  dlclose(xlib);
  return direct;
}

// Whether `renderer` is OpenGL drawn by the processor after all.
bool draws_gl_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (std::string_view(info.name).find("opengl") == std::string_view::npos) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRendererString));
  if (name == nullptr) return false;
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "Software Rasterizer", "swrast"};
  const std::string_view what(name);
  for (const std::string_view soft : kSoftware) {
    if (what.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

SDL_Renderer* software_renderer(SDL_Window* window) {
  // The window surface as plain shared memory, not a texture of yet another
  // accelerated renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SDL_Renderer* make_window_renderer(SDL_Window* window) {
  const std::optional<bool> direct = x_server_renders_directly(window);
  if (direct.has_value() && !*direct) return software_renderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer != nullptr && !draws_gl_in_software(renderer)) return renderer;
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  return software_renderer(window);
}

}  // namespace trelk
