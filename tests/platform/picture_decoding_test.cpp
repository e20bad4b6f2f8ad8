/*
 * Checks decode_png, decode_jpeg and WholePicture against pictures built in memory with libpng and
 * libjpeg. The PNG cases cover the colour types, depths, interlacing and transparency layouts
 * listed in png_cases. Each case is paired with a function giving the ARGB value expected at every
 * pixel. JPEG results are compared with libjpeg's own plain reading of the same bytes. Two
 * PixelRows receivers drive the checks: Collected keeps every row and asserts that rows are asked
 * for and finished top to bottom once each, while StopAt refuses at a chosen point. A WholePicture
 * filled by a decoder is expected to hand the same rows to a receiver later, and only once.
 */
#include "platform/picture_decoding.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vertil {
namespace {

// --- what the decoder gives ---------------------------------------------------

// Keeps every row and checks the order rows are finished in.
class Collected final : public PixelRows {
 public:
  // Fills the buffer with 0x12345678 so that a pixel the decoder never writes shows up as a
  // mismatch rather than as a plausible zero; starts counts calls so that a second start is
  // caught.
  bool start(int w, int h) override {
    ++starts;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x12345678U);
    return true;
  }
  // Hands out the row's slice of pixels; checking against rows_finished means row y may only be
  // requested after row y - 1 is finished, so a decoder that asks twice or skips ahead fails here.
  std::uint32_t* row(int y) override {
    EXPECT_EQ(y, rows_finished) << "a row is asked for once, after the one before it is finished";
    EXPECT_LT(y, height);
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  // Always accepts, so decoding runs to the end and rows_finished ends equal to height on success.
  bool finished(int y) override {
    EXPECT_EQ(y, rows_finished) << "rows are finished top to bottom, once each";
    ++rows_finished;
    return true;
  }
  // Reads pixel (x, y) in row-major order with no bounds check, so callers keep x below width and
  // y below height.
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }

  int starts = 0;
  int width = 0;
  int height = 0;
  int rows_finished = 0;
  std::vector<std::uint32_t> pixels;
};

// --- PNG files made here ------------------------------------------------------

struct PngPicture {
  int width = 13;  // odd sizes: packed rows end inside a byte
  int height = 11;
  int colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  int depth = 8;
  bool interlaced = false;
  // Written as PLTE only when not empty.
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;  // the palette's tRNS
  bool has_key = false;                 // tRNS of a grey or colour picture
  // Written as tRNS only when has_key is set; grey pictures use gray, colour ones use red, green
  // and blue.
  png_color_16 key{};
  // Sample c (0 = first channel) of pixel (x, y), within the depth.
  std::function<unsigned(int x, int y, int c)> sample;
};

// Gives the samples per pixel for a PNG colour type; any type not listed, here RGB with alpha,
// counts as four.
int channels_of(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// libpng write callback: appends each block to the std::string passed to png_set_write_fn as the
// io pointer.
void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}
// Flushing does nothing, since the output is a string.
void flush_nothing(png_structp) {}

// Packed rows built by hand, big-endian samples, as the format stores them.
std::vector<std::vector<png_byte>> png_rows(const PngPicture& p) {
  const int channels = channels_of(p.colour_type);
  // Gives the row width in bits: 13 pixels of 2-bit grey are 26 bits, so a row takes (26 + 7) / 8
  // = 4 bytes and the last byte keeps 6 unused bits at zero.
  const std::size_t bits = static_cast<std::size_t>(p.width) * channels * p.depth;
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < p.height; ++y) {
    std::vector<png_byte> row((bits + 7) / 8, 0);
    std::size_t bit = 0;
    for (int x = 0; x < p.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The sampler must keep v within depth bits, or high bits would spill into the
        // neighbouring samples.
        const unsigned v = p.sample(x, y, c);
        // A 16-bit sample always starts on a byte boundary because bit grows by 16; the high byte
        // goes first.
        if (p.depth == 16) {
          row[bit / 8] = static_cast<png_byte>(v >> 8);
          row[bit / 8 + 1] = static_cast<png_byte>(v & 0xFF);
        } else {
          // Samples fill each byte from its high bits down: for depth 2 at bit 2 the shift is 8 -
          // 2 - 2 = 4, putting v in bits 5 and 4; depth 8 gives shift 0.
          const int shift = 8 - p.depth - static_cast<int>(bit % 8);
          row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << shift));
        }
        bit += static_cast<std::size_t>(p.depth);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool write_png_bytes(png_structp png, png_infop info, const PngPicture& p,
                     std::vector<png_bytep>& pointers) {
  // libpng reports errors by longjmp to this point, so a failure returns false; keeping setjmp in
  // its own function limits the jump to this frame.
  if (setjmp(png_jmpbuf(png))) return false;
  // Interlacing is chosen only here; png_write_image makes the Adam7 passes from the same full
  // rows.
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
               p.depth, p.colour_type, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette.empty()) {
    png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  }
  // A palette tRNS gives one alpha for each leading palette entry; entries past its end stay
  // opaque.
  if (!p.palette_alpha.empty()) {
    png_set_tRNS(png, info, p.palette_alpha.data(), static_cast<int>(p.palette_alpha.size()),
                 nullptr);
  }
  // A grey or colour key names one sample value, or one colour, that decodes as transparent.
  if (p.has_key) {
    png_color_16 key = p.key;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // The order matters: header chunks first, then all rows, then the end chunk.
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  return true;
}

// Builds a complete PNG file in memory; a libpng error shows up as a failed expectation plus
// whatever bytes were written before it.
std::string png_file(const PngPicture& p) {
  std::string out;
  std::vector<std::vector<png_byte>> rows = png_rows(p);
  std::vector<png_bytep> pointers;
  // pointers borrows the buffers in rows, so rows must outlive the write.
  for (auto& row : rows) pointers.push_back(row.data());
  // Null error handlers select libpng's defaults, which print to standard error and longjmp to the
  // jmpbuf set in write_png_bytes.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append_bytes, flush_nothing);
  const bool written = write_png_bytes(png, info, p, pointers);
  // Frees both structures whether or not the write succeeded.
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written);
  return out;
}

// Packs the channels as 0xAARRGGBB, e.g. argb(255, 5, 6, 7) is 0xFF050607; an argument above 255
// would overlap the next channel.
std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Makes a pattern that differs by pixel, row and channel, reduced into 0..top: x 1, y 2, c 0 with
// top 3 gives (37 + 22 + 0 + 2) % 4 = 1.
unsigned wave(int x, int y, int c, unsigned top) {
  return static_cast<unsigned>(x * 37 + y * 11 + c * 71 + x * y) % (top + 1);
}

// A value of `depth` bits spread over 0..255, as grey samples are read.
unsigned widened(unsigned v, int depth) {
  // At 16 bits the high byte is kept (0x0512 becomes 0x05); below 8 bits the value is scaled so
  // the top value maps to 255, e.g. 4-bit 3 gives 3 * 255 / 15 = 51.
  return depth >= 8 ? v >> (depth - 8) : v * 255 / ((1U << depth) - 1);
}

// Holds one test picture with the ARGB value expected at each of its pixels.
struct PngCase {
  const char* name;
  PngPicture picture;
  std::function<std::uint32_t(const PngPicture&, int x, int y)> expected;
};

// Makes the default 13 by 11 picture in the given layout, its samples drawn from wave over the
// full range of the depth.
PngPicture with(int colour_type, int depth, bool interlaced = false) {
  PngPicture p;
  p.colour_type = colour_type;
  p.depth = depth;
  p.interlaced = interlaced;
  const unsigned top = (1U << depth) - 1;
  p.sample = [top](int x, int y, int c) { return wave(x, y, c, top); };
  return p;
}

// Channels 0 to 2 are red, green and blue, and channel 3 is alpha; each is reduced to 8 bits.
std::uint32_t straight_rgba(const PngPicture& p, int x, int y) {
  const auto s = [&](int c) { return widened(p.sample(x, y, c), p.depth); };
  return argb(s(3), s(0), s(1), s(2));
}

std::uint32_t straight_rgb(const PngPicture& p, int x, int y) {
  const auto s = [&](int c) { return widened(p.sample(x, y, c), p.depth); };
  return argb(255, s(0), s(1), s(2));
}

// The grey value is spread to equal red, green and blue, with full alpha.
std::uint32_t straight_grey(const PngPicture& p, int x, int y) {
  const unsigned v = widened(p.sample(x, y, 0), p.depth);
  return argb(255, v, v, v);
}

std::uint32_t grey_alpha(const PngPicture& p, int x, int y) {
  const unsigned v = widened(p.sample(x, y, 0), p.depth);
  return argb(widened(p.sample(x, y, 1), p.depth), v, v, v);
}

// Makes palette entries that differ by index; the byte casts wrap, so entry 5 is red 272 wrapped
// to 16, green 160 and blue 75.
std::vector<png_color> colours(int count) {
  std::vector<png_color> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(png_color{static_cast<png_byte>(i * 53 + 7), static_cast<png_byte>(255 - i * 19),
                            static_cast<png_byte>(i * i * 3)});
  }
  return out;
}

// palette.at throws for a sample beyond the palette; an index past the end of palette_alpha is
// opaque.
std::uint32_t from_palette(const PngPicture& p, int x, int y) {
  const unsigned index = p.sample(x, y, 0);
  const png_color c = p.palette.at(index);
  const unsigned alpha = index < p.palette_alpha.size() ? p.palette_alpha[index] : 255;
  return argb(alpha, c.red, c.green, c.blue);
}

PngPicture palette_picture(int depth, std::vector<png_byte> alphas) {
  PngPicture p = with(PNG_COLOR_TYPE_PALETTE, depth);
  // Builds a full palette of 2^depth entries, so every index wave can produce exists.
  p.palette = colours(1 << depth);
  p.palette_alpha = std::move(alphas);
  // Entry 1 (clear in the cases with transparency) on every third pixel.
  const unsigned top = (1U << depth) - 1;
  p.sample = [top](int x, int y, int c) { return (x + y) % 3 == 0 ? 1U : wave(x, y, c, top); };
  return p;
}

// Every other pixel in the key colour, the rest as `with` makes them.
PngPicture keyed_colour(int depth, png_color_16 key, std::array<unsigned, 3> planted) {
  PngPicture p = with(PNG_COLOR_TYPE_RGB, depth);
  p.has_key = true;
  p.key = key;
  const unsigned top = (1U << depth) - 1;
  // planted holds the key colour in pixel samples; at depth 16 it differs from the key, which the
  // 16-bit case relies on.
  p.sample = [top, planted](int x, int y, int c) {
    return (x + y) % 2 == 0 ? planted[static_cast<std::size_t>(c)] : wave(x, y, c, top);
  };
  return p;
}

// Clear where the colour read equals the key's low bytes, which is how a
// one-colour key was always compared.
std::function<std::uint32_t(const PngPicture&, int, int)> keyed_by(std::uint32_t key_rgb) {
  // The expected pixel keeps its RGB and loses its alpha only when it matches the key.
  return [key_rgb](const PngPicture& p, int x, int y) {
    const std::uint32_t colour = straight_rgb(p, x, y);
    return (colour & 0xFFFFFFU) == key_rgb ? colour & 0xFFFFFFU : colour;
  };
}

// Every case is 13 by 11, and each name serves as the trace label.
std::vector<PngCase> png_cases() {
  std::vector<PngCase> cases;
  cases.push_back({"colour and alpha, 8 bits", with(PNG_COLOR_TYPE_RGB_ALPHA, 8), straight_rgba});
  cases.push_back({"colour and alpha, 8 bits, interlaced", with(PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
                   straight_rgba});
  cases.push_back(
      {"colour and alpha, 16 bits: high bytes", with(PNG_COLOR_TYPE_RGB_ALPHA, 16), straight_rgba});
  cases.push_back({"colour, 8 bits: solid", with(PNG_COLOR_TYPE_RGB, 8), straight_rgb});
  cases.push_back(
      {"colour, 16 bits, interlaced", with(PNG_COLOR_TYPE_RGB, 16, true), straight_rgb});
  for (int depth : {1, 2, 4, 8, 16}) {
    static const char* const names[] = {"grey, 1 bit", "grey, 2 bits", "grey, 4 bits",
                                        "grey, 8 bits", "grey, 16 bits"};
    // Maps depth to its name: 1 / 2 = 0, 2 / 2 = 1, 4 / 2 = 2, and 8 and 16 by hand.
    const int index = depth == 16 ? 4 : depth == 8 ? 3 : depth / 2;
    cases.push_back({names[index], with(PNG_COLOR_TYPE_GRAY, depth), straight_grey});
  }
  cases.push_back({"grey, 2 bits, interlaced", with(PNG_COLOR_TYPE_GRAY, 2, true), straight_grey});
  cases.push_back({"grey and alpha, 8 bits", with(PNG_COLOR_TYPE_GRAY_ALPHA, 8), grey_alpha});
  cases.push_back({"grey and alpha, 16 bits", with(PNG_COLOR_TYPE_GRAY_ALPHA, 16), grey_alpha});
  cases.push_back({"palette, 1 bit", palette_picture(1, {}), from_palette});
  cases.push_back({"palette, 4 bits", palette_picture(4, {}), from_palette});
  // Only entry 1 is clear; entry 0 is opaque, and entries past the alpha list are opaque too.
  cases.push_back({"palette, 8 bits, one clear entry", palette_picture(8, {255, 0}), from_palette});
  cases.push_back({"palette, 2 bits, clear and half-clear entries", palette_picture(2, {0, 128}),
                   from_palette});
  {
    // Entry 1 is clear and entry 2 is part-transparent at 90.
    PngPicture p = palette_picture(4, {255, 0, 90});
    p.interlaced = true;
    cases.push_back({"palette, 4 bits, interlaced, with transparency", p, from_palette});
  }
  {
    // The 8-bit key 5, 6, 7 is planted exactly on every other pixel, so those pixels must come out
    // with alpha 0.
    png_color_16 key{};
    key.red = 5;
    key.green = 6;
    key.blue = 7;
    cases.push_back({"colour, 8 bits, one transparent colour", keyed_colour(8, key, {5, 6, 7}),
                     keyed_by(0x050607)});
    // The pixels keep their high bytes, the key counts by its low ones:
    // 0x05xx, 0x06xx, 0x07xx pixels match a key of 0x..05, 0x..06, 0x..07.
    key.red = 0x1205;
    key.green = 0x1206;
    key.blue = 0x1207;
    cases.push_back({"colour, 16 bits, one transparent colour",
                     keyed_colour(16, key, {0x0512, 0x0634, 0x0756}), keyed_by(0x050607)});
  }
  {
    // Pixels whose 4-bit sample is 3 must come out clear, with their grey kept.
    PngPicture p = with(PNG_COLOR_TYPE_GRAY, 4);
    p.has_key = true;
    p.key.gray = 3;
    cases.push_back(
        {"grey, 4 bits, one transparent value", p, [](const PngPicture& q, int x, int y) {
           const std::uint32_t grey = straight_grey(q, x, y);
           return q.sample(x, y, 0) == 3 ? grey & 0xFFFFFFU : grey;
         }});
  }
  return cases;
}

// Each case is written, decoded once and compared pixel by pixel; only the first three wrong
// pixels are printed, but the total must be zero.
TEST(PictureDecoding, PngPixelsInEveryLayout) {
  for (const PngCase& c : png_cases()) {
    SCOPED_TRACE(c.name);
    const std::string file = png_file(c.picture);
    Collected rows;
    // ASSERT leaves the whole test, so the cases after a failed decode are not run.
    ASSERT_TRUE(decode_png(file, rows));
    EXPECT_EQ(rows.starts, 1);
    ASSERT_EQ(rows.width, c.picture.width);
    ASSERT_EQ(rows.height, c.picture.height);
    EXPECT_EQ(rows.rows_finished, c.picture.height);
    int wrong = 0;
    for (int y = 0; y < rows.height; ++y) {
      for (int x = 0; x < rows.width; ++x) {
        const std::uint32_t want = c.expected(c.picture, x, y);
        // ++wrong runs only when the pixel differs, so it counts every mismatch.
        if (rows.at(x, y) != want && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << rows.at(x, y)
                        << ", expected " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureDecoding, TransparentColourCases) {
  // The cases above must really hold clear pixels: a key never matched
  // would let a decoder that ignores keys pass.
  for (const PngCase& c : png_cases()) {
    // Only cases with a key or a palette tRNS are checked.
    if (!c.picture.has_key && c.picture.palette_alpha.empty()) continue;
    SCOPED_TRACE(c.name);
    Collected rows;
    ASSERT_TRUE(decode_png(png_file(c.picture), rows));
    int clear = 0;
    // Counts the pixels whose alpha byte is zero.
    for (std::uint32_t pixel : rows.pixels) clear += (pixel >> 24) == 0 ? 1 : 0;
    EXPECT_GT(clear, 0);
  }
}

// A receiver that stops at a row: the decoder stops and says so. With
// `no_memory`, it stops by giving no memory for that row.
class StopAt final : public PixelRows {
 public:
  // A stop of -1 refuses at start; otherwise finished returns false at row stop, or, with
  // no_memory, row returns null for that row.
  explicit StopAt(int stop, bool no_memory = false) : stop_(stop), no_memory_(no_memory) {}
  bool start(int w, int h) override {
    row_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    width_ = w;
    return stop_ >= 0;
  }
  std::uint32_t* row(int y) override {
    // Records the last row asked for, to check that the decoder asks for nothing past a refused
    // row.
    asked = y;
    if (no_memory_ && y == stop_) return nullptr;
    return row_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  bool finished(int y) override {
    // Records the last row finished, whatever the answer.
    last = y;
    return y != stop_;
  }
  int last = -1;
  int asked = -1;

 private:
  int stop_;
  bool no_memory_;
  int width_ = 0;
  std::vector<std::uint32_t> row_;
};

TEST(PictureDecoding, ReceiverStopsTheDecoding) {
  const std::string file = png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  StopAt at_start(-1);
  EXPECT_FALSE(decode_png(file, at_start));
  EXPECT_EQ(at_start.last, -1) << "no row after a refused start";
  StopAt at_row(4);
  EXPECT_FALSE(decode_png(file, at_row));
  // Row 4 is finished and refused, and no row after it is finished.
  EXPECT_EQ(at_row.last, 4);
}

TEST(PictureDecoding, DamagedPngFails) {
  // Each damaged copy must fail and leave fewer than all 11 rows finished.
  const std::string whole = png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  // The image data starts after the signature (8), IHDR (25) and the IDAT's
  // length and type (8).
  std::string flipped_data = whole;
  flipped_data[8 + 25 + 8 + 3] ^= 0x5A;
  std::string bad_header_crc = whole;
  // 8 + 8 + 13 covers the signature, the IHDR length and type, and its 13 data bytes, so this
  // flips the first byte of the IHDR CRC.
  bad_header_crc[8 + 8 + 13] ^= 0x01;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // 20 bytes end inside the IHDR data, and 8 + 25 + 8 + 10 bytes end 10 bytes into the image data.
  const Case cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a not a png file at all"},
      {"cut inside the header", whole.substr(0, 20)},
      {"cut inside the image data", whole.substr(0, 8 + 25 + 8 + 10)},
      {"image data damaged", flipped_data},
      {"header CRC wrong", bad_header_crc},
  };
  for (const Case& c : cases) {
    Collected rows;
    EXPECT_FALSE(decode_png(c.bytes, rows)) << c.name;
    // 11 is the picture's height.
    EXPECT_LT(rows.rows_finished, 11) << c.name;
  }
}

// --- JPEG ---------------------------------------------------------------------

struct JpegPicture {
  // The defaults make an 8-bit RGB baseline file.
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
  bool progressive = false;
};

// Copies the buffer that jpeg_mem_dest filled and releases it with std::free, so data must not be
// used afterwards.
void append_jpeg(std::string& out, unsigned char* data, unsigned long size) {
  out.append(reinterpret_cast<const char*>(data), size);
  std::free(data);
}

std::string jpeg_file(const JpegPicture& p, int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard libjpeg error manager prints and exits the process on an error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates data and sets size once compression finishes.
  jpeg_mem_dest(&info, &data, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = p.components;
  info.in_color_space = p.space;
  jpeg_set_defaults(&info);
  // Uses quality 80 with baseline-compatible tables; when asked, progressive mode uses the simple
  // progression script.
  jpeg_set_quality(&info, 80, TRUE);
  if (p.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // Holds one packed row at components bytes a pixel, reused for every scanline.
  std::vector<unsigned char> row(static_cast<std::size_t>(width * p.components));
  while (info.next_scanline < info.image_height) {
    // next_scanline advances by one with each write, so y runs from 0 to height - 1.
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < p.components; ++c) {
        row[static_cast<std::size_t>(x * p.components + c)] =
            static_cast<unsigned char>(wave(x, y, c, 255));
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out;
  append_jpeg(out, data, size);
  return out;
}

// plain_stop reaches jump through info->err, so manager must stay the first member for its cast to
// hold.
struct PlainErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};
// Replaces libjpeg's exit on error with a longjmp back into reference_read.
[[noreturn]] void plain_stop(j_common_ptr info) {
  std::longjmp(reinterpret_cast<PlainErrors*>(info->err)->jump, 1);
}

// The file read by libjpeg the plain way, three bytes a pixel (or the four
// raw bytes of CMYK): what the pixels have always been.
bool reference_read(jpeg_decompress_struct& info, PlainErrors& errors, const std::string& bytes,
                    std::vector<unsigned char>& out, int& components) {
  // A libjpeg error lands here and returns false.
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Four-component files are read as raw CMYK; everything else, grey included, is converted to RGB
  // at three bytes a pixel.
  info.out_color_space = info.num_components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  components = info.output_components;
  // Allocates the whole image buffer in row-major order, rows placed by output_scanline.
  out.resize(static_cast<std::size_t>(info.output_width) * info.output_height * components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() +
                   static_cast<std::size_t>(info.output_scanline) * info.output_width * components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Turns libjpeg's plain output into the 0xAARRGGBB pixels the decoder is expected to give;
// warnings are silenced, and errors longjmp instead of exiting.
std::vector<std::uint32_t> reference_pixels(const std::string& bytes) {
  jpeg_decompress_struct info{};
  PlainErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = plain_stop;
  // A lambda without captures converts to the function pointer that output_message needs.
  errors.manager.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&info);
  std::vector<unsigned char> bytes_out;
  int components = 0;
  const bool read = reference_read(info, errors, bytes, bytes_out, components);
  jpeg_destroy_decompress(&info);
  EXPECT_TRUE(read);
  std::vector<std::uint32_t> pixels;
  // Stops before a partial pixel; if reading failed, bytes_out may be empty and so is the result.
  for (std::size_t i = 0; i + components <= bytes_out.size(); i += components) {
    const unsigned char* p = &bytes_out[i];
    // CMYK bytes land as blue, green, red and alpha.
    pixels.push_back(components == 4 ? argb(p[3], p[2], p[1], p[0]) : argb(255, p[0], p[1], p[2]));
  }
  return pixels;
}

// 37 by 29 is not a multiple of the 8- or 16-pixel blocks, so the edge blocks are partial.
TEST(PictureDecoding, JpegPixelsAsLibjpegReadsThem) {
  struct Case {
    const char* name;
    JpegPicture picture;
  };
  const Case cases[] = {
      {"colour", {3, JCS_RGB, false}},
      {"colour, progressive", {3, JCS_RGB, true}},
      {"grey", {1, JCS_GRAYSCALE, false}},
      {"CMYK", {4, JCS_CMYK, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = jpeg_file(c.picture, 37, 29);
    Collected rows;
    ASSERT_TRUE(decode_jpeg(file, rows));
    ASSERT_EQ(rows.width, 37);
    ASSERT_EQ(rows.height, 29);
    EXPECT_EQ(rows.rows_finished, 29);
    // The pixels must equal libjpeg's own reading exactly, including the CMYK byte mapping.
    EXPECT_EQ(rows.pixels, reference_pixels(file));
  }
}

TEST(PictureDecoding, JpegDamageInsideTheCodedDataIsSteppedOver) {
  const std::string whole = jpeg_file(JpegPicture{}, 64, 48);
  // The coded data ends with the end-of-image marker; cut half of it away.
  const std::string cut = whole.substr(0, whole.size() - whole.size() / 4);
  Collected rows;
  // The decoder must still succeed and finish all 48 rows, with whatever libjpeg makes of the
  // missing data.
  EXPECT_TRUE(decode_jpeg(cut, rows));
  EXPECT_EQ(rows.rows_finished, 48);
  EXPECT_EQ(rows.pixels, reference_pixels(cut)) << "the same pixels libjpeg makes of it";
}

TEST(PictureDecoding, JpegWithoutAFrameFails) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string whole = jpeg_file(JpegPicture{}, 16, 16);
  const Case cases[] = {
      {"empty", ""},
      {"start marker alone", std::string("\xFF\xD8", 2)},
      {"not a JPEG", "\x89PNG\r\n\x1a\n and so on"},
      {"cut before the frame header", whole.substr(0, 30)},
  };
  // Each input must fail before any row is finished.
  for (const Case& c : cases) {
    Collected rows;
    EXPECT_FALSE(decode_jpeg(c.bytes, rows)) << c.name;
    EXPECT_EQ(rows.rows_finished, 0) << c.name;
  }
}

TEST(PictureDecoding, NoMemoryForARowStopsTheDecoding) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"PNG", png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8))},
      {"interlaced PNG", png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8, true))},
      {"JPEG", jpeg_file(JpegPicture{}, 16, 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StopAt rows(3, true);
    // PNG files hold the letters PNG at bytes 1 to 3; the JPEG starts with FF D8 and does not
    // match.
    const bool png = c.file.compare(1, 3, "PNG") == 0;
    EXPECT_FALSE(png ? decode_png(c.file, rows) : decode_jpeg(c.file, rows));
    // Rows 0 to 2 are finished and row 3 gets no memory, so no row after it is asked for.
    EXPECT_EQ(rows.last, 2) << "rows before it finished, none after";
    EXPECT_EQ(rows.asked, 3);
  }
}

// --- a picture kept whole and handed over later -------------------------------

TEST(PictureDecoding, AKeptPictureIsHandedOverAsItWasDecoded) {
  // A kept picture must replay each PNG case exactly as direct decoding gives it, with one start
  // and rows in the same order.
  for (const PngCase& c : png_cases()) {
    SCOPED_TRACE(c.name);
    const std::string file = png_file(c.picture);
    Collected straight;
    ASSERT_TRUE(decode_png(file, straight));
    WholePicture kept;
    ASSERT_TRUE(decode_png(file, kept));
    // complete() must be true after a successful decode and before any hand-over.
    ASSERT_TRUE(kept.complete());
    EXPECT_EQ(kept.width(), c.picture.width);
    EXPECT_EQ(kept.height(), c.picture.height);
    Collected handed;  // checks the order rows come in, as for a decoder
    ASSERT_TRUE(kept.hand_over(handed));
    EXPECT_EQ(handed.starts, 1);
    EXPECT_EQ(handed.width, straight.width);
    EXPECT_EQ(handed.height, straight.height);
    EXPECT_EQ(handed.rows_finished, straight.rows_finished);
    EXPECT_TRUE(handed.pixels == straight.pixels);
  }
  // The same must hold for a JPEG.
  const std::string jpeg = jpeg_file(JpegPicture{}, 16, 16);
  Collected straight;
  ASSERT_TRUE(decode_jpeg(jpeg, straight));
  WholePicture kept;
  ASSERT_TRUE(decode_jpeg(jpeg, kept));
  Collected handed;
  ASSERT_TRUE(kept.hand_over(handed));
  EXPECT_TRUE(handed.pixels == straight.pixels) << "JPEG";
}

TEST(PictureDecoding, HandingOverStopsWhereTheReceiverStops) {
  const std::string file = png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  struct Case {
    const char* name;
    int stop;
    bool no_memory;
    int last;  // the last row finished
  };
  // A last of -1 means nothing is finished after a refused start; 4 means row 4 is finished, then
  // refused; 2 means rows 0 to 2 are finished before row 3 gets no memory.
  const Case cases[] = {
      {"start refused", -1, false, -1},
      {"row 4 refused", 4, false, 4},
      {"no memory for row 3", 3, true, 2},
  };
  for (const Case& c : cases) {
    WholePicture kept;
    ASSERT_TRUE(decode_png(file, kept));
    StopAt rows(c.stop, c.no_memory);
    EXPECT_FALSE(kept.hand_over(rows)) << c.name;
    EXPECT_EQ(rows.last, c.last) << c.name;
    // Even a refused hand-over leaves the picture spent.
    EXPECT_FALSE(kept.complete()) << c.name << ": spent";
  }
}

// A picture wider than a strip is kept a few rows a strip: handed over the
// same, and spent after (a second hand-over gives nothing).
TEST(PictureDecoding, AWidePictureIsHandedOverStripByStrip) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  // At four bytes a pixel, these widths give rows of about strip_bytes + 12 bytes and about
  // strip_bytes / 2 + 4 bytes.
  const int one_row_a_strip = static_cast<int>(WholePicture::strip_bytes / 4) + 3;
  const int two_rows_a_strip = static_cast<int>(WholePicture::strip_bytes / 8) + 1;
  const Case cases[] = {
      {"a row a strip", one_row_a_strip, 3},
      {"two rows a strip, the last one short", two_rows_a_strip, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngPicture p = with(PNG_COLOR_TYPE_RGB_ALPHA, 8);
    p.width = c.width;
    p.height = c.height;
    const std::string file = png_file(p);
    Collected straight;
    ASSERT_TRUE(decode_png(file, straight));
    WholePicture kept;
    ASSERT_TRUE(decode_png(file, kept));
    Collected handed;
    ASSERT_TRUE(kept.hand_over(handed));
    // Every row must arrive and match direct decoding.
    EXPECT_EQ(handed.rows_finished, c.height);
    EXPECT_TRUE(handed.pixels == straight.pixels);
    EXPECT_FALSE(kept.complete());
    Collected again;
    // A second hand-over fails without even calling start.
    EXPECT_FALSE(kept.hand_over(again));
    EXPECT_EQ(again.starts, 0);
  }
}

TEST(PictureDecoding, AnIncompletePictureIsNotHandedOver) {
  const std::string whole = png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing decoded", ""},
      {"cut inside the image data", whole.substr(0, 8 + 25 + 8 + 10)},
  };
  for (const Case& c : cases) {
    WholePicture kept;
    // The third argument asks for quiet decoding; both inputs must fail and leave nothing to hand
    // over.
    EXPECT_FALSE(decode_png(c.bytes, kept, true)) << c.name;
    EXPECT_FALSE(kept.complete()) << c.name;
    Collected rows;
    EXPECT_FALSE(kept.hand_over(rows)) << c.name;
    EXPECT_EQ(rows.starts, 0) << c.name;
  }
}

// libpng tells what stopped it on standard error; a quiet decoding fails
// the same way without a word.
TEST(PictureDecoding, QuietPngDecodingFailsAlikeWithoutAWord) {
  const std::string whole = png_file(with(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  std::string flipped_data = whole;
  flipped_data[8 + 25 + 8 + 3] ^= 0x5A;
  struct Case {
    const char* name;
    std::string bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"not a PNG", "GIF89a not a png file at all", false},
      {"cut inside the image data", whole.substr(0, 8 + 25 + 8 + 10), false},
      {"image data damaged", flipped_data, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collected told;
    ::testing::internal::CaptureStderr();
    // Decodes the default way, with standard error captured.
    const bool told_result = decode_png(c.bytes, told);
    const std::string told_text = ::testing::internal::GetCapturedStderr();
    Collected quiet;
    ::testing::internal::CaptureStderr();
    // Decodes the same bytes quietly.
    const bool quiet_result = decode_png(c.bytes, quiet, true);
    const std::string quiet_text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told_result, c.decodes);
    EXPECT_EQ(quiet_result, c.decodes);
    // Quiet mode may change only the messages, so the result, rows and pixels must all match.
    EXPECT_EQ(quiet.rows_finished, told.rows_finished);
    EXPECT_TRUE(quiet.pixels == told.pixels);
    EXPECT_EQ(quiet_text, "");
    if (!c.decodes) {
      // A failure in the default mode must mention libpng in the captured text.
      EXPECT_NE(told_text.find("libpng"), std::string::npos) << told_text;
    }
  }
}

}  // namespace
}  // namespace vertil
