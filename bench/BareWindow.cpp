// The floor a still window is compared with: a bare SDL window and renderer (SDL's choice of driver,
// as the app's) at 1280 × 720 that draws one picture and then, 60 times a second, only takes its
// events, for the given number of frames (default 600, 10 s), paced as the app paces its frames.
//   bench_bare_window [FRAMES]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int aArgc, char** aArgv) {
  const long lFrames = aArgc > 1 ? std::atol(aArgv[1]) : 600;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* lWindow = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  SDL_Renderer* lRenderer = lWindow != nullptr ? SDL_CreateRenderer(lWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (lRenderer == nullptr) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(lRenderer, 40, 90, 160, 255);
  SDL_RenderClear(lRenderer);
  SDL_RenderPresent(lRenderer);
  using Clock = std::chrono::steady_clock;
  auto lDeadline = Clock::now();
  for (long lFrame = 0; lFrame < lFrames; ++lFrame) {
    SDL_Event lEvent;
    while (SDL_PollEvent(&lEvent) != 0) {
      if (lEvent.type == SDL_QUIT) lFrame = lFrames;
    }
    lDeadline += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(lDeadline);
  }
  SDL_DestroyRenderer(lRenderer);
  SDL_DestroyWindow(lWindow);
  SDL_Quit();
  return 0;
}
