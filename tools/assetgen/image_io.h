// Writing pictures: PNG with alpha (libpng) and baseline JPEG (libjpeg).
#pragma once

#include <string>

#include "canvas.h"

namespace assetgen {

// Throws std::runtime_error on failure.
void write_png(const std::string& path, const Canvas& c);
void write_jpeg(const std::string& path, const Canvas& c, int quality);

}  // namespace assetgen
