// Enlarging 32-bit pixels by a whole factor: each source pixel becomes a
// factor x factor square of the same value, so every line of the picture
// keeps one width. The copy behind the SDL kit's presentation, kept apart
// from SDL so tests can check it pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vertil {

// Writes the width x height source, enlarged by factor (at least 1), to the
// target's top-left. Pitches are in bytes; the target must hold
// width * factor by height * factor pixels. The two must not overlap.
void scale_whole(const std::uint32_t* source, int width, int height, std::ptrdiff_t source_pitch,
                 std::uint32_t* target, std::ptrdiff_t target_pitch, int factor);

}  // namespace vertil
