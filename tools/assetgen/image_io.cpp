/*
 * Turns a Canvas into a PNG or JPEG file. Each writer first converts the canvas into packed 8-bit
 * rows (RGBA for PNG, RGB for JPEG) and opens the file through a unique_ptr whose deleter closes
 * it. It then hands the rows to libpng or libjpeg one scanline at a time. A file that will not
 * open, or a libpng set-up failure, becomes a std::runtime_error that names the path.
 */
#include "image_io.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace assetgen {
namespace {

// Deleter for File, so the stream is closed when the handle leaves scope, including when a later
// step throws.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens in binary mode. A failed fopen throws before either library is touched.
File open_for_writing(const std::string& path) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

}  // namespace

void write_png(const std::string& path, const Canvas& c) {
  // The conversion runs before the file is opened, so a canvas that cannot be converted leaves no
  // empty file behind.
  std::vector<std::uint8_t> pixels = c.to_rgba8();
  File f = open_for_writing(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error("libpng set-up failed for " + path);
  // libpng reports errors by jumping back here. Both structs are then released before the
  // exception carries the path out.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed writing " + path);
  }
  png_init_io(png, f.get());
  // zlib level 9 trades encoding time for the smallest file.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(c.width()), static_cast<png_uint_32>(c.height()),
               8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < c.height(); ++y)
    png_write_row(png, &pixels[static_cast<size_t>(y) * c.width() * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void write_jpeg(const std::string& path, const Canvas& c, int quality) {
  // libjpeg has no alpha, so the canvas is flattened to three bytes per pixel.
  std::vector<std::uint8_t> pixels = c.to_rgb8();
  File f = open_for_writing(path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.get());
  cinfo.image_width = static_cast<JDIMENSION>(c.width());
  cinfo.image_height = static_cast<JDIMENSION>(c.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space and component count must be set
  // before this call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Set after jpeg_set_defaults, which would otherwise reset it. It makes libjpeg compute
  // optimised Huffman tables, giving a smaller file at the cost of an extra pass.
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the next
  // 3-byte-per-pixel row.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &pixels[static_cast<size_t>(cinfo.next_scanline) * c.width() * 3];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

}  // namespace assetgen
