// The screen written as a picture file.
#pragma once

#include <cstdint>
#include <string>

namespace vertil {

// Writes width x height pixels (0x..RRGGBB values, the top byte ignored;
// rows `pitch` bytes apart) to `path` as an 8-bit colour PNG without alpha.
// False when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const std::uint32_t* pixels,
               int pitch);

}  // namespace vertil
