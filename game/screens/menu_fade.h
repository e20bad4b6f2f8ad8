// The black checkerboard that covers the change between the menu and a
// play mode, and the options screen's opening.
#pragma once

namespace vertil {

class Obj;

// "fade" of a scene with the checkerboard.
namespace fade {
inline constexpr int none = 0;
inline constexpr int out = 1;  // towards a play mode: tiles grow
inline constexpr int in = 2;   // back from it: tiles shrink
}  // namespace fade

// Tiles of 64 pixels, half growing from their left edge and half from their
// top edge, by the scene's "fade" and "fade_count", over an alpha of four
// times the count. Draws nothing while "fade" is none.
void draw_fade_checkerboard(Obj& scene);

}  // namespace vertil
