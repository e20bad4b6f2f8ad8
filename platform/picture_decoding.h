// PNG and JPEG files decoded row by row straight into wherever the caller
// keeps the picture, so no whole decoded copy is held beside the form a
// picture is drawn from.
//
// Pixels come as 32-bit 0xAARRGGBB values, the values pictures have always
// been drawn with:
//   - PNG: 16-bit samples keep their high byte; grey, palette and packed
//     samples become 8-bit colour; the transparency of a palette or of a
//     grey picture's one transparent value (its tRNS) becomes alpha; the one
//     transparent colour of a colour picture makes every pixel of that
//     colour clear (alpha 0, colour kept), compared on the low byte of each
//     16-bit value; no gamma is applied.
//   - JPEG: colour (grey comes as grey colour), alpha 255; four-component
//     (CMYK) files give their C, M, Y and K bytes as blue, green, red and
//     alpha.
// Damage the decoders can step over (a JPEG's coded data cut or corrupt) is
// stepped over, as a viewer would; anything else stops the decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vertil {

// Where the decoded rows go.
class PixelRows {
 public:
  virtual ~PixelRows() = default;
  // Called once with the picture's size (both positive) before any row.
  // False stops the decoding (the decoder then returns false).
  virtual bool start(int width, int height) = 0;
  // The memory for row y (width pixels). Rows are asked for top to bottom,
  // each once, row y only after row y - 1 was finished, so a receiver may
  // hold no more than the row being written (an interlaced PNG is gathered
  // whole by the decoder first). Null stops the decoding.
  virtual std::uint32_t* row(int y) = 0;
  // Row y, as last asked for, holds its final pixels; false stops the
  // decoding.
  virtual bool finished(int y) = 0;
};

// The whole file's bytes. True when every row was finished. libpng tells
// what stopped it (and what it stepped over) on standard error unless
// `quiet`; a JPEG's decoder never does.
bool decode_png(std::string_view bytes, PixelRows& rows, bool quiet = false);
bool decode_jpeg(std::string_view bytes, PixelRows& rows);

// Every row of a picture kept, to be handed over later as though it were
// being decoded then.
class WholePicture final : public PixelRows {
 public:
  // The rows are kept in strips of at least this many bytes (a picture
  // narrower than that, a row a strip), each a block of its own: such a
  // block is mapped apart and given back whole when freed (see the kit's
  // set-up), so handing the picture over frees it strip by strip while its
  // receiver fills, and the two are never held whole at once.
  static constexpr std::size_t strip_bytes = 320 * 1024;

  bool start(int width, int height) override;
  std::uint32_t* row(int y) override;
  bool finished(int y) override;

  // Whether every row was finished and none handed over yet.
  bool complete() const { return height_ > 0 && finished_rows_ == height_ && !strips_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Gives `rows` the picture as its decoder did: the size, then each row in
  // turn, finished, letting go of each strip once its rows are handed over.
  // The picture is spent after, handed over whole or not. False where
  // `rows` stops it, or when the picture is not complete (nothing handed
  // over then).
  bool hand_over(PixelRows& rows);

 private:
  int width_ = 0;
  int height_ = 0;
  int rows_per_strip_ = 1;
  int finished_rows_ = 0;
  std::vector<std::vector<std::uint32_t>> strips_;
};

}  // namespace vertil
