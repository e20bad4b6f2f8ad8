/*
 * Writes 32-bit screen pixels to a PNG file through libpng. write_rows runs under its own setjmp,
 * so a libpng error returns false rather than unwinding further, and write_png deletes the file
 * whenever writing or closing fails.
 */
#include "platform/picture_writing.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace vertil {

namespace {

// Only plain values live here: a libpng error jumps back to the setjmp.
bool write_rows(png_structp png, png_infop info, std::FILE* file, int width, int height,
                const std::uint32_t* pixels, int pitch) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // 0x..RRGGBB in memory is B, G, R and a byte to skip.
  png_set_bgr(png);
  // Together with the BGR order, each 4-byte pixel is read as blue, green, red and a filler byte
  // that libpng drops, so the file holds 3 bytes a pixel.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y) {
    // The row offset is widened before multiplying, so a large pitch times height cannot overflow
    // int.
    png_write_row(png, const_cast<png_bytep>(bytes + static_cast<std::ptrdiff_t>(y) * pitch));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const std::uint32_t* pixels,
               int pitch) {
  if (width <= 0 || height <= 0 || pixels == nullptr) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  const bool written = info != nullptr && write_rows(png, info, file, width, height, pixels, pitch);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  // A file that was not both written and closed in full is removed.
  if (!(written && closed)) std::remove(path.c_str());
  return written && closed;
}

}  // namespace vertil
