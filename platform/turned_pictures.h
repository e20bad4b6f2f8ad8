// Draws through SDL's turning path (turned, flipped, scaled or at a half
// pixel: every draw of a picture or text that is not a plain copy), kept as
// SDL's software renderer made them, so that a picture drawn the same way
// frame after frame (a resting block, a fading label, a counter's digits)
// is turned once and then only copied.
//
// SDL turns a cell on every such draw, even at no angle: it copies the
// cell, scales the copy, turns it into a fresh surface and frees them all,
// a third of a play frame's processor time. The turned surface it blits at
// the end depends only on the texture's pixels, the cell, the target's
// size, the angle, the flip and the scale mode; where it lands depends only
// on the target's corner cut to whole pixels. A kept copy of that surface,
// blitted with the same blend and alpha at the same place, gives the same
// screen (the kit tests compare both ways).
//
// Which cell pixel lands where is learnt from SDL itself: a texture of the
// sheet's size whose cell pixels hold their own places is turned the same
// way into a clear target. The copy is cut to the pixels SDL turned; the
// clear ones around them change no screen colour under alpha blending.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl_handles.h"

namespace vertil::sdl {

class TurnedPictures {
 public:
  enum class Outcome {
    drawn,     // copied from a kept picture
    not_kept,  // nothing drawn: the caller draws through SDL
    failed,    // an SDL call failed; nothing is kept
  };

  // Draws `source` of `texture` into `target` turned by `degrees` about its
  // centre and flipped, exactly as SDL_RenderCopyExF(renderer, texture,
  // &source, &target, degrees, nullptr, flip) would, into `frame` (the
  // renderer's own surface, drawn with no viewport offset or scale) cut to
  // `clip`. The texture is set up for the draw (blend, alpha and colour
  // mods) and left so.
  //
  // Draws nothing (`not_kept`) when a copy cannot be proved to give the
  // same screen (any blend but alpha blending, a texture without alpha,
  // colour mods, scaling other than nearest, sheets over a quarter of a million pixels),
  // the first time a draw is seen (most turns are never repeated: a piece
  // turning), when the kept pictures are at their limit, or while keeping
  // is off.
  Outcome draw(SDL_Renderer* renderer, SDL_Surface* frame, const SDL_Rect& clip,
               SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& target,
               double degrees, SDL_RendererFlip flip);

  // A frame was shown: pictures not drawn in it are let go (a picture
  // whose texture was destroyed is never drawn again).
  void next_frame();
  // Lets go of everything (the renderer is going).
  void clear();
  // Off: every draw is `not_kept` and nothing is held (for tests comparing
  // both ways).
  void set_keeping(bool on);

  std::size_t bytes_held() const { return bytes_; }
  std::uint64_t draws_copied() const { return draws_copied_; }

  // At most this many pictures and bytes of pixels are held.
  static constexpr std::size_t most_pictures = 64;
  static constexpr std::size_t most_bytes = 256 * 1024;

 private:
  // Everything that decides the turned pixels.
  struct Key {
    const SDL_Texture* texture = nullptr;
    std::uintptr_t serial = 0;  // the texture's, so one made at a freed one's address differs
    SDL_Rect source{};
    float width = 0.0f;  // the target's size: cut to whole pixels and halved for the centre
    float height = 0.0f;
    double degrees = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    bool operator==(const Key& other) const;
  };
  struct Picture {
    Key key;
    Ptr<SDL_Surface> pixels;  // null when only seen once so far, or all clear
    bool made = false;
    SDL_Point offset{0, 0};  // of `pixels` from the target's corner cut to whole pixels
    std::uint64_t last_frame = 0;
  };

  // The texture's serial, given on first use.
  std::uintptr_t serial_of(SDL_Texture* texture);
  // Makes the picture's pixels through SDL; false when SDL fails.
  bool make(SDL_Renderer* renderer, SDL_Texture* texture, Picture& picture) const;
  Outcome blit(SDL_Surface* frame, const SDL_Rect& clip, const Picture& picture,
               const SDL_FRect& target, Uint8 alpha);

  std::vector<Picture> pictures_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 0;
  std::uintptr_t next_serial_ = 1;
  std::uint64_t draws_copied_ = 0;
  bool keeping_ = true;
};

}  // namespace vertil::sdl
