#include "platform/picture_decoding.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace vertil {

namespace {

// --- PNG ----------------------------------------------------------------------

struct PngSource {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "Read Error");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

// The one transparent colour of a colour picture, as 0xRRGGBB.
struct ColourKey {
  bool on = false;
  std::uint32_t rgb = 0;
};

// Pictures with the one transparent colour were always read with that
// colour as a colour key, and a key is 8 bits a channel: a 16-bit value
// counts by its low byte, while the pixels keep their high byte.
ColourKey key_of(png_structp png, png_infop info, int colour_type) {
  ColourKey key;
  if (colour_type != PNG_COLOR_TYPE_RGB || png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
    return key;
  }
  png_bytep alphas = nullptr;
  int count = 0;
  png_color_16p colour = nullptr;
  png_get_tRNS(png, info, &alphas, &count, &colour);
  if (colour == nullptr) return key;
  const auto byte = [](png_uint_16 v) { return static_cast<std::uint32_t>(v & 0xFF); };
  key.on = true;
  key.rgb = byte(colour->red) << 16 | byte(colour->green) << 8 | byte(colour->blue);
  return key;
}

void apply_key(std::uint32_t* row, int width, const ColourKey& key) {
  for (int x = 0; x < width; ++x) {
    if ((row[x] & 0xFFFFFFU) == key.rgb) row[x] &= 0xFFFFFFU;
  }
}

// Every pass writes into every row, so the picture is gathered whole and
// then handed over row by row. Called under read_png's setjmp: `whole`
// belongs to decode_png, so a libpng error cannot skip its destructor.
bool read_passes(png_structp png, int passes, int w, int h, const ColourKey& key,
                 std::vector<std::uint32_t>& whole_rows, PixelRows& rows) {
  const auto width = static_cast<std::size_t>(w);
  whole_rows.assign(width * static_cast<std::size_t>(h), 0);
  std::uint32_t* whole = whole_rows.data();
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(whole + static_cast<std::size_t>(y) * width),
                   nullptr);
    }
  }
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = rows.row(y);
    if (row == nullptr) return false;
    std::memcpy(row, whole + static_cast<std::size_t>(y) * width, width * 4);
    if (key.on) apply_key(row, w, key);
    if (!rows.finished(y)) return false;
  }
  return true;
}

// Only plain values live here: a libpng error jumps back to the setjmp.
bool read_png(png_structp png, png_infop info, PixelRows& rows, std::vector<std::uint32_t>& whole) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour_type = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour_type, &interlace, nullptr, nullptr);
  const ColourKey key = key_of(png, info, colour_type);
  png_set_strip_16(png);
  png_set_packing(png);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  // A palette's transparency, and a grey picture's transparent value
  // compared at the file's own depth.
  if (colour_type != PNG_COLOR_TYPE_RGB && png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    png_set_tRNS_to_alpha(png);
  }
  png_set_bgr(png);                             // 0xAARRGGBB in memory is B, G, R, A
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no alpha: solid
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    png_error(png, "Unexpected row layout");
  }
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  if (!rows.start(w, h)) return false;
  if (passes == 1) {
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = rows.row(y);
      if (row == nullptr) return false;
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      if (key.on) apply_key(row, w, key);
      if (!rows.finished(y)) return false;
    }
    return true;
  }
  return read_passes(png, passes, w, h, key, whole, rows);
}

// --- JPEG ---------------------------------------------------------------------

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void stop_jpeg(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (coded data cut or corrupt) are stepped over without a word.
void quiet_jpeg(j_common_ptr) {}

// As read_png: only plain values, an error jumps back to the setjmp.
bool read_jpeg(jpeg_decompress_struct& info, JpegErrors& errors, std::string_view bytes,
               PixelRows& rows) {
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = info.num_components == 4 ? JCS_CMYK : JCS_EXT_BGRX;
  info.quantize_colors = FALSE;
  jpeg_start_decompress(&info);
  if (info.output_components != 4) return false;
  const int h = static_cast<int>(info.output_height);
  if (!rows.start(static_cast<int>(info.output_width), h)) return false;
  while (static_cast<int>(info.output_scanline) < h) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW row = reinterpret_cast<JSAMPROW>(rows.row(y));
    if (row == nullptr) return false;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (!rows.finished(y)) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

[[noreturn]] void stop_png_quietly(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void step_over_quietly(png_structp, png_const_charp) {}

}  // namespace

bool decode_png(std::string_view bytes, PixelRows& rows, bool quiet) {
  png_structp png = quiet
                        ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_png_quietly,
                                                 step_over_quietly)
                        : png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  png_set_read_fn(png, &source, read_png_bytes);
  std::vector<std::uint32_t> whole;  // an interlaced picture's passes
  const bool done = read_png(png, info, rows, whole);
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

bool decode_jpeg(std::string_view bytes, PixelRows& rows) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = stop_jpeg;
  errors.manager.output_message = quiet_jpeg;
  jpeg_create_decompress(&info);
  const bool done = read_jpeg(info, errors, bytes, rows);
  jpeg_destroy_decompress(&info);
  return done;
}

bool WholePicture::start(int width, int height) {
  width_ = width;
  height_ = height;
  finished_rows_ = 0;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  rows_per_strip_ = static_cast<int>(std::max<std::size_t>(1, strip_bytes / row_bytes));
  strips_.clear();
  for (int top = 0; top < height; top += rows_per_strip_) {
    const int rows = std::min(rows_per_strip_, height - top);
    strips_.emplace_back(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width));
  }
  return true;
}

std::uint32_t* WholePicture::row(int y) {
  if (y < 0 || y >= height_ || strips_.empty()) return nullptr;
  std::vector<std::uint32_t>& strip = strips_[static_cast<std::size_t>(y / rows_per_strip_)];
  return strip.data() +
         static_cast<std::size_t>(y % rows_per_strip_) * static_cast<std::size_t>(width_);
}

bool WholePicture::finished(int y) {
  finished_rows_ = y + 1;
  return true;
}

bool WholePicture::hand_over(PixelRows& rows) {
  if (!complete()) return false;
  const auto whole = [&] {
    if (!rows.start(width_, height_)) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
      std::uint32_t* to = rows.row(y);
      if (to == nullptr) return false;
      std::memcpy(to, row(y), row_bytes);
      if (!rows.finished(y)) return false;
      if ((y + 1) % rows_per_strip_ == 0) {
        std::vector<std::uint32_t>().swap(strips_[static_cast<std::size_t>(y / rows_per_strip_)]);
      }
    }
    return true;
  };
  const bool handed = whole();
  strips_.clear();  // spent, whether handed over whole or not
  return handed;
}

}  // namespace vertil
