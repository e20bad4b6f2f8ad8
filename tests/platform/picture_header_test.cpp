/*
 * Checks read_picture_header on PNG and JPEG files assembled byte by byte, without real pixel
 * data. Each case gives the expected format and whether the file counts as whole, and the sizes
 * are checked only for whole files. PNG chunks are written through the fixture helpers and JPEG
 * segments by hand, then damaged, cut or reordered. The cases expect a file to count as whole only
 * when its structure is complete and in order, its sizes are non-zero and in range, and its CRC
 * holds.
 */
#include "platform/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

void put32(std::string& out, std::uint32_t v) {
  std::vector<unsigned char> bytes;
  test::put_be32(bytes, v);
  out.append(bytes.begin(), bytes.end());
}

// Writes a big-endian 16-bit value, dropping any bits above 16.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// Converts between the strings used here and the byte vectors the fixture helpers take.
std::string chunk(const char* type, const std::string& data) {
  std::vector<unsigned char> out;
  test::put_chunk(out, type, std::vector<unsigned char>(data.begin(), data.end()));
  return std::string(out.begin(), out.end());
}

std::string png_header_data(std::uint32_t width, std::uint32_t height) {
  std::string data;
  put32(data, width);
  put32(data, height);
  data += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, the usual methods
  return data;
}

const std::string signature("\x89PNG\r\n\x1a\n", 8);

// Makes a minimal PNG: signature, IHDR, an IDAT whose bytes are not real compressed data, and an
// empty IEND; the Png case expects it to count as whole.
std::string png(std::uint32_t width, std::uint32_t height) {
  return signature + chunk("IHDR", png_header_data(width, height)) +
         chunk("IDAT", std::string("compressed pixels")) + chunk("IEND", "");
}

std::string png_with_bad_crc() {
  std::string bytes = png(3, 2);
  bytes[bytes.size() - 20] ^= 0x01;  // inside the IDAT chunk's data
  return bytes;
}

std::string png_without_end() {
  return signature + chunk("IHDR", png_header_data(3, 2)) + chunk("IDAT", "pixels");
}

// Putting IDAT before IHDR breaks the required chunk order.
std::string png_data_first() {
  return signature + chunk("IDAT", "pixels") + chunk("IHDR", png_header_data(3, 2)) +
         chunk("IEND", "");
}

std::string segment(unsigned char marker, const std::string& data) {
  // Writes the FF byte and the marker, then a length that counts its own two bytes plus the data,
  // so the four-byte JFIF data gives 6.
  std::string out{'\xFF', static_cast<char>(marker)};
  put16(out, static_cast<std::uint32_t>(data.size() + 2));
  return out + data;
}

std::string frame_data(std::uint32_t width, std::uint32_t height) {
  // The frame header stores height before width.
  std::string data(1, '\x08');  // precision
  put16(data, height);
  put16(data, width);
  data += std::string("\x01\x01\x11\x00", 4);  // one component
  return data;
}

const std::string start_of_image("\xFF\xD8", 2);
const std::string end_of_image("\xFF\xD9", 2);

// Lays the segments out in the order a JPEG expects: start of image, application data, tables, the
// frame with the chosen marker, the scan, then the coded bytes and the end marker.
std::string jpeg(unsigned char frame_marker, std::uint32_t width, std::uint32_t height) {
  return start_of_image + segment(0xE0, "JFIF") + segment(0xDB, "tables") +
         segment(frame_marker, frame_data(width, height)) + segment(0xDA, "scan") + "coded" +
         end_of_image;
}

// Places the scan before any frame.
std::string jpeg_scan_first() {
  return start_of_image + segment(0xDA, "scan") + segment(0xC0, frame_data(3, 2)) + end_of_image;
}

struct HeaderCase {
  const char* name;
  std::string bytes;
  PictureFormat format;
  bool whole;
  int width;
  int height;
};

class PictureHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderTest, ReadsTheSizeOnlyOfAWholeFile) {
  const HeaderCase& c = GetParam();
  const PictureHeader header = read_picture_header(c.bytes);
  EXPECT_EQ(header.format, c.format);
  EXPECT_EQ(header.whole, c.whole);
  // For a file that is not whole, the header's width and height are not checked.
  if (c.whole) {
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
  }
}

// JpegWithoutItsEndMarker keeps 30 bytes: the start marker 2, the JFIF segment 8, the tables
// segment 10, then 10 bytes of the 13-byte frame segment, so both sizes are present but the file
// ends mid-frame.
const HeaderCase header_cases[] = {
    {"Png", png(640, 480), PictureFormat::png, true, 640, 480},
    {"PngCutInsideItsHeader", png(640, 480).substr(0, 24), PictureFormat::png, false, 0, 0},
    {"PngCutBeforeItsEnd", png(640, 480).substr(0, png(640, 480).size() - 1), PictureFormat::png,
     false, 0, 0},
    {"PngWithAWrongCrc", png_with_bad_crc(), PictureFormat::png, false, 0, 0},
    {"PngWithoutItsEndChunk", png_without_end(), PictureFormat::png, false, 0, 0},
    {"PngWithDataBeforeItsHeader", png_data_first(), PictureFormat::png, false, 0, 0},
    {"PngOfNoWidth", png(0, 480), PictureFormat::png, false, 0, 0},
    {"PngLargerThanAnyScreen", png(16385, 2), PictureFormat::png, false, 0, 0},
    {"BaselineJpeg", jpeg(0xC0, 960, 720), PictureFormat::jpeg, true, 960, 720},
    {"ProgressiveJpeg", jpeg(0xC2, 33, 17), PictureFormat::jpeg, true, 33, 17},
    {"JpegWithoutItsEndMarker", jpeg(0xC0, 960, 720).substr(0, 30), PictureFormat::jpeg, false, 0,
     0},
    {"JpegScanBeforeItsFrame", jpeg_scan_first(), PictureFormat::jpeg, false, 0, 0},
    {"JpegOfNoHeight", jpeg(0xC0, 960, 0), PictureFormat::jpeg, false, 0, 0},
    {"Bitmap", std::string("BM\x36\x00\x00\x00", 6), PictureFormat::other, false, 0, 0},
    {"Empty", std::string(), PictureFormat::other, false, 0, 0},
};

// Each case's name becomes its test name, so names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Files, PictureHeaderTest, ::testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil
