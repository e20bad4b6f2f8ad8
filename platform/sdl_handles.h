// Owning handles for SDL resources, so every texture, font, audio stream and window
// the SDL kit creates is freed exactly once, whichever path gives it up; and
// a guard that gives a texture back its settings, whichever path leaves.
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

// Sets a texture up for a plain copy (no blending, full strength, no colour
// mod) and puts its blend mode and mods back as they were when it goes: the
// texture may be the very one the caller's next draw has set up.
class PlainCopySetup {
 public:
  explicit PlainCopySetup(SDL_Texture* texture) : texture_(texture) {
    SDL_GetTextureBlendMode(texture_, &blend_);
    SDL_GetTextureAlphaMod(texture_, &alpha_);
    SDL_GetTextureColorMod(texture_, &red_, &green_, &blue_);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
  }
  ~PlainCopySetup() {
    SDL_SetTextureBlendMode(texture_, blend_);
    SDL_SetTextureAlphaMod(texture_, alpha_);
    SDL_SetTextureColorMod(texture_, red_, green_, blue_);
  }
  PlainCopySetup(const PlainCopySetup&) = delete;
  PlainCopySetup& operator=(const PlainCopySetup&) = delete;

 private:
  SDL_Texture* texture_;
  SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
  Uint8 alpha_ = 255, red_ = 255, green_ = 255, blue_ = 255;
};

}  // namespace vertil::sdl
