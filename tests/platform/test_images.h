// Small picture files for the kit tests, written as 24-bit BMP so that the
// tests need no image library of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vertil::test {

namespace detail {

// Bytes of a BMP file, numbers little-endian as the format has them.
struct BmpBytes {
  std::vector<unsigned char> out;
  void put8(unsigned v) { out.push_back(static_cast<unsigned char>(v & 0xFF)); }
  void put16(std::uint32_t v) {
    put8(v);
    put8(v >> 8);
  }
  void put32(std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  }
  // The file header and the start of an information header of
  // `info_size` bytes, up to and including the bits per pixel.
  void begin(int width, int height, std::uint32_t info_size, std::uint32_t data_size, int bits) {
    put8('B');
    put8('M');
    put32(14 + info_size + data_size);
    put32(0);
    put32(14 + info_size);
    put32(info_size);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(static_cast<std::uint32_t>(bits));
  }
  void write(const std::filesystem::path& path) const {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  }
};

}  // namespace detail

// Writes a width x height BMP whose pixel (x, y) is colour_at(x, y), a
// 0xRRGGBB value.
inline void write_bmp(const std::filesystem::path& path, int width, int height,
                      const std::function<int(int x, int y)>& colour_at) {
  const int row_bytes = (width * 3 + 3) & ~3;
  const std::uint32_t data_size = static_cast<std::uint32_t>(row_bytes * height);
  detail::BmpBytes bmp;
  bmp.begin(width, height, 40, data_size, 24);
  bmp.put32(0);  // no compression
  bmp.put32(data_size);
  bmp.put32(2835);
  bmp.put32(2835);
  bmp.put32(0);
  bmp.put32(0);
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < width; ++x) {
      const int c = colour_at(x, y);
      bmp.put8(static_cast<unsigned>(c));
      bmp.put8(static_cast<unsigned>(c >> 8));
      bmp.put8(static_cast<unsigned>(c >> 16));
    }
    for (int pad = width * 3; pad < row_bytes; ++pad) bmp.put8(0);
  }
  bmp.write(path);
}

// Writes a width x height 32-bit BMP with an alpha channel (a version 4
// header naming the masks) whose pixel (x, y) is colour_at(x, y), a
// 0xAARRGGBB value.
inline void write_bmp_with_alpha(const std::filesystem::path& path, int width, int height,
                                 const std::function<std::uint32_t(int x, int y)>& colour_at) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(width * 4 * height);
  detail::BmpBytes bmp;
  bmp.begin(width, height, 108, data_size, 32);
  bmp.put32(3);  // bit fields: the masks below
  bmp.put32(data_size);
  bmp.put32(2835);
  bmp.put32(2835);
  bmp.put32(0);
  bmp.put32(0);
  bmp.put32(0x00FF0000U);
  bmp.put32(0x0000FF00U);
  bmp.put32(0x000000FFU);
  bmp.put32(0xFF000000U);
  bmp.put32(0x73524742U);                     // "sRGB"
  for (int i = 0; i < 12; ++i) bmp.put32(0);  // end points and gamma, unused
  for (int y = height - 1; y >= 0; --y) {     // bottom row first
    for (int x = 0; x < width; ++x) bmp.put32(colour_at(x, y));
  }
  bmp.write(path);
}

// A fresh empty directory under the system's temporary directory, removed
// when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vertil-" + tag + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
             std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vertil::test
