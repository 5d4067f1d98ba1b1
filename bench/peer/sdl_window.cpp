// The floor of a window with sound: an SDL2 program of nothing else, built as
// C++ like ours, that shows a 320x200 picture in a 960x720 window through
// SDL's software renderer, scaled by the renderer (no picture of its own at
// the window's size), 70 times a second, and feeds a mono 48 kHz device 512
// samples at a time, as the program's window does. goals.sh measures its peak
// memory beside ours.
//   sdl_window_peer SECONDS
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kFramesPerSecond = 70;
constexpr int kRateHz = 48'000;

void draw(std::vector<std::uint32_t>& pixels, int frame) {
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 7 + frame);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::stoi(argv[1]) : 10;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return 1;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  SDL_AudioSpec wanted{};
  wanted.freq = kRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  std::array<std::int16_t, kRateHz / kFramesPerSecond> tone{};
  for (int frame = 0; frame < seconds * kFramesPerSecond; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    draw(pixels, frame);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * int{sizeof(std::uint32_t)});
    SDL_RenderClear(renderer);
    const SDL_Rect where{0, 0, 960, 720};
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    if (device != 0 && SDL_GetQueuedAudioSize(device) < sizeof tone * 2) {
      for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i % 64) * 256 - 8192);
      SDL_QueueAudio(device, tone.data(), sizeof tone);
    }
    SDL_Delay(1000 / kFramesPerSecond);
  }
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
