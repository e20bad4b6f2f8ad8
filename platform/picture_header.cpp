/*
 * Tells PNG from JPEG by the file's first bytes, then walks that format's structure for the
 * declared size and for wholeness. A PNG is followed chunk by chunk, each checked against its CRC:
 * the first chunk gives the size, and the file is whole only on reaching IEND. A JPEG must end
 * with its end-of-image marker and is walked segment by segment until a frame header gives the
 * size. Any failed check returns the header as far as it got, with whole still false.
 */
#include "platform/picture_header.h"

#include <cstdint>

#include "platform/crc32.h"

namespace vertil {

namespace {

constexpr std::string_view png_signature("\x89PNG\r\n\x1a\n", 8);
// Larger than any screen, small enough that width * height * 4 fits an int.
constexpr std::uint32_t largest_side = 16384;

std::uint32_t big_endian32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

std::uint32_t big_endian16(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 1])};
}

bool sensible(std::uint32_t width, std::uint32_t height) {
  return width > 0 && height > 0 && width <= largest_side && height <= largest_side;
}

PictureHeader read_png(std::string_view bytes) {
  PictureHeader header;
  header.format = PictureFormat::png;
  std::size_t at = png_signature.size();
  bool first = true;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes
  // plus its length.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = big_endian32(bytes, at);
    // Written as a subtraction so it cannot overflow; the loop condition keeps size - at - 12 from
    // going below zero.
    if (length > bytes.size() - at - 12) return header;
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view typed_data = bytes.substr(at + 4, 4 + length);
    // The CRC covers the type and the data, not the length.
    if (crc32_of(typed_data) != big_endian32(bytes, at + 8 + length)) return header;
    if (first) {
      if (type != "IHDR" || length != 13) return header;
      const std::uint32_t width = big_endian32(bytes, at + 8);
      const std::uint32_t height = big_endian32(bytes, at + 12);
      if (!sensible(width, height)) return header;
      header.width = static_cast<int>(width);
      header.height = static_cast<int>(height);
      first = false;
    }
    if (type == "IEND") {
      header.whole = !first;
      return header;
    }
    at += 12 + length;
  }
  return header;
}

bool is_frame_header(unsigned char marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureHeader read_jpeg(std::string_view bytes) {
  PictureHeader header;
  header.format = PictureFormat::jpeg;
  const std::size_t n = bytes.size();
  if (n < 4 || static_cast<unsigned char>(bytes[n - 2]) != 0xFF ||
      static_cast<unsigned char>(bytes[n - 1]) != 0xD9) {
    return header;
  }
  // Segments follow the start marker, each with its length, up to the start
  // of the scan; the frame header comes before it.
  std::size_t at = 2;
  // Each segment is 0xFF, its marker, then a 2-byte length that counts itself but not the two
  // marker bytes: a segment at 2 with length 16 puts the next at 20.
  while (at + 4 <= n) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return header;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::uint32_t length = big_endian16(bytes, at + 2);
    if (length < 2 || at + 2 + length > n) return header;
    if (is_frame_header(marker)) {
      // The length covers itself, one precision byte, then a 2-byte height and a 2-byte width, 7
      // bytes in all, which puts the height at at + 5 and the width at at + 7.
      if (length < 7) return header;
      const std::uint32_t height = big_endian16(bytes, at + 5);
      const std::uint32_t width = big_endian16(bytes, at + 7);
      if (!sensible(width, height)) return header;
      header.width = static_cast<int>(width);
      header.height = static_cast<int>(height);
      header.whole = true;
      return header;
    }
    if (marker == 0xDA) return header;  // scan before any frame header
    at += 2 + length;
  }
  return header;
}

}  // namespace

PictureHeader read_picture_header(std::string_view bytes) {
  if (bytes.substr(0, png_signature.size()) == png_signature) return read_png(bytes);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF) {
    return read_jpeg(bytes);
  }
  return {};
}

}  // namespace vertil
