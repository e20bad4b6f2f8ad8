// The size a picture file declares, read from its header without decoding
// a pixel, and a check that the file is whole. Loading a picture needs only
// its size; its pixels are decoded when it is first drawn.
//
// Whole means: a PNG whose chunks follow one another with matching CRCs
// from the signature to IEND, the header first; a JPEG that starts with its
// start-of-image marker, declares its size in a frame header and ends with
// its end-of-image marker. Damage inside a PNG's compressed data with
// matching CRCs, or inside a JPEG's coded data, is only found when the
// pixels are decoded.
#pragma once

#include <string_view>

namespace vertil {

enum class PictureFormat { png, jpeg, other };

struct PictureHeader {
  PictureFormat format = PictureFormat::other;
  bool whole = false;  // always false for other formats
  int width = 0;       // positive when whole
  int height = 0;
};

// Reads the whole file's bytes. Formats other than PNG and JPEG come back
// as `other`, not whole: the caller decodes those to learn their size.
PictureHeader read_picture_header(std::string_view bytes);

}  // namespace vertil
