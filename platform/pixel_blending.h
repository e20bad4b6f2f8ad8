// Blends the kit does on the screen's pixels itself, with the integer
// arithmetic of SDL's software paths they stand in for, bit for bit (the
// tests compare them with SDL at every alpha), but four pixels at a time
// in 16-bit lanes where the processor has SSE2 (every x86-64 does): SDL's
// own loops take one pixel and one channel at a time (ten to thirty
// instructions a pixel), and the game-over screen's blended box over a
// third of the screen cost three million instructions a frame that way.
//
// Screen pixels are 0x00RRGGBB (SDL's RGB888: its fourth byte unused, and
// written 0 by every blend here, as SDL does); picture pixels are
// 0xAARRGGBB. Every division is an integer one, rounding down.
//
// No library types: plain pixel rows.
#pragma once

#include <cstdint>

namespace vertil {

// SDL's blended fill (SDL_RenderFillRect under SDL_BLENDMODE_BLEND with an
// RGB888 target) of `count` pixels with `colour` (0xRRGGBB) at `alpha`:
// each channel becomes colour * alpha / 255 + screen * (255 - alpha) / 255.
// At alpha 0 only the fourth byte changes (to 0), as with SDL. Nothing is
// done when `count` is 0 or less.
void blend_fill(std::uint32_t* pixels, int count, std::uint32_t colour, std::uint8_t alpha);

// SDL's blit of picture pixels onto the screen under alpha blending with
// an alpha mod of `strength` (SDL_BlitSurface of an ARGB8888 surface set
// to SDL_BLENDMODE_BLEND onto an RGB888 one): with a = picture alpha *
// strength / 255, each channel becomes picture * a / 255 + screen *
// (255 - a) / 255. A pixel whose a is 0 is left as it is, fourth byte
// included (it cannot change the colour). `from` and `to` hold `count`
// pixels each and do not overlap. Proved against SDL for every strength
// below 255; at 255 SDL chooses other blitters, and the kit leaves full
// strength to SDL.
void blend_at_strength(const std::uint32_t* from, std::uint32_t* to, int count,
                       std::uint8_t strength);

// SDL's run-length blit of picture pixels that are not clear onto the
// screen (an ARGB8888 surface set to SDL_BLENDMODE_BLEND and run coded,
// onto RGB888): a solid pixel (alpha 255) is copied; for alpha 1 to 254
// each channel becomes screen + (picture - screen) * alpha / 256, the
// division rounding down (towards minus infinity), which is not the
// arithmetic of SDL's plain blit of the same pixels. The fourth byte
// becomes 0xFF either way. SDL leaves clear pixels (alpha 0) whole; here
// they would get 0xFF in the fourth byte, so they are the caller's to pass
// over. `from` and `to` hold `count` pixels each and do not overlap.
void blend_run(const std::uint32_t* from, std::uint32_t* to, int count);

// The division blend_fill and blend_at_strength rest on, x / 255 for any
// 16-bit x, as a multiply and a shift: (x * 0x8081) >> 23. In 16-bit lanes
// the multiply's high half is taken and shifted by 7. Exposed for its test.
constexpr std::uint32_t divide_by_255(std::uint32_t x) {
  return (x * 0x8081U) >> 23;
}

}  // namespace vertil
