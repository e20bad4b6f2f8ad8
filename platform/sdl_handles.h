// Owning handles for SDL resources, so every texture, font, audio stream and window
// the SDL kit creates is freed exactly once, whichever path gives it up.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace vertil::sdl {

struct Deleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(SDL_Cursor* p) const { SDL_FreeCursor(p); }
  void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
  void operator()(SDL_AudioStream* p) const { SDL_FreeAudioStream(p); }
};

template <typename T>
using Ptr = std::unique_ptr<T, Deleter>;

}  // namespace vertil::sdl
