// Preloaded into a program that draws with SDL (2 or 1.2), says on standard
// error how long after TRELK_PROBE_START (seconds since the epoch, as bash's
// EPOCHREALTIME gives) the first picture reached the screen: the first
// present after a picture was uploaded (SDL 2), or the first flip or update
// (SDL 1.2). Each call then goes on to SDL's own function; with
// TRELK_PROBE_EXIT set, the program ends right after that first picture.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

bool g_uploaded = false;  // a picture went into a texture (SDL 2)
bool g_reported = false;

// Called once SDL has put the picture on the screen.
void after_present(bool first) {
  if (!first || g_reported) return;
  g_reported = true;
  const char* start = std::getenv("TRELK_PROBE_START");
  if (start == nullptr) return;
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "first frame: %.1f ms\n", (now - std::strtod(start, nullptr)) * 1000.0);
  if (std::getenv("TRELK_PROBE_EXIT") != nullptr) _exit(0);
}

// SDL's own `name`. A library that a module loaded for itself alone is not
// next in line, so it is asked by name.
template <typename Function>
Function next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  for (const char* library : {"libSDL2-2.0.so.0", "libSDL-1.2.so.0"}) {
    if (found != nullptr) break;
    if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) found = dlsym(handle, name);
  }
  if (found == nullptr) std::abort();
  return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" {

int SDL_UpdateTexture(void* texture, const void* rect, const void* pixels, int pitch) {
  g_uploaded = true;
  static const auto real = next<int (*)(void*, const void*, const void*, int)>("SDL_UpdateTexture");
  return real(texture, rect, pixels, pitch);
}

void SDL_RenderPresent(void* renderer) {
  static const auto real = next<void (*)(void*)>("SDL_RenderPresent");
  real(renderer);
  after_present(g_uploaded);
}

int SDL_Flip(void* screen) {
  static const auto real = next<int (*)(void*)>("SDL_Flip");
  const int result = real(screen);
  after_present(true);
  return result;
}

void SDL_UpdateRects(void* screen, int count, void* rects) {
  static const auto real = next<void (*)(void*, int, void*)>("SDL_UpdateRects");
  real(screen, count, rects);
  after_present(true);
}

}  // extern "C"
