// Small data files for the resource tests, written by the tests themselves:
// PNG images (stored, uncompressed deflate blocks), WAV sounds, raw bytes,
// and a guard that runs a test inside a directory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vertil::test {

// Bitwise CRC-32 over bytes from index from to the end, as PNG stores after each chunk; it starts
// from all ones and is inverted at the end.
inline std::uint32_t crc32(const std::vector<unsigned char>& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // 0U - (crc & 1U) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only for odd values, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// Most significant byte first, the order PNG uses for lengths and CRCs.
inline void put_be32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

// Writes length, type, data and CRC; the CRC covers type and data but not the length, so it is
// computed over a separate body.
inline void put_chunk(std::vector<unsigned char>& out, const char* type,
                      const std::vector<unsigned char>& data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<unsigned char> body;
  // Only the first four characters of type are used, so it must have at least four.
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<unsigned char>(type[i]));
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_be32(out, crc32(body, 0));
}

inline void write_bytes(const std::filesystem::path& path,
                        const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

// A width x height RGB PNG of one colour (0xRRGGBB).
inline void write_png(const std::filesystem::path& path, int width, int height,
                      int colour = 0x336699) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < height; ++y) {
    // With no filter, each row is a zero byte followed by width RGB triples, so a 3 x 2 image
    // gives 2 x (1 + 9) = 20 bytes.
    raw.push_back(0);  // no row filter
    for (int x = 0; x < width; ++x) {
      raw.push_back(static_cast<unsigned char>(colour >> 16));
      raw.push_back(static_cast<unsigned char>(colour >> 8));
      raw.push_back(static_cast<unsigned char>(colour));
    }
  }
  std::vector<unsigned char> zlib = {0x78, 0x01};
  std::size_t at = 0;
  // A stored deflate block holds at most 65535 bytes; the do-while still emits one final empty
  // block when raw is empty.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    // The first byte marks the last block; the length follows little-endian, then its ones'
    // complement.
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    zlib.push_back(static_cast<unsigned char>(n));
    zlib.push_back(static_cast<unsigned char>(n >> 8));
    zlib.push_back(static_cast<unsigned char>(~n));
    zlib.push_back(static_cast<unsigned char>(~n >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, which zlib appends big-endian after the blocks.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put_be32(zlib, (b << 16) | a);

  std::vector<unsigned char> header;
  // IHDR begins with width and height as big-endian 32-bit values.
  put_be32(header, static_cast<std::uint32_t>(width));
  put_be32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", zlib);
  put_chunk(png, "IEND", {});
  write_bytes(path, png);
}

// A short silent 8-bit mono WAV.
inline void write_wav(const std::filesystem::path& path) {
  // With 8-bit mono samples one sample is one byte, so 64 samples make a 64-byte data chunk.
  const std::uint32_t samples = 64;
  std::vector<unsigned char> out;
  const auto put = [&](const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
  };
  const auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  put("RIFF");
  // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data, here
  // 100.
  put32(36 + samples);
  put("WAVE");
  put("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);
  put32(8000);
  // The byte rate is rate x channels x bytes per sample, 8000 x 1 x 1.
  put32(8000);
  put16(1);
  put16(8);
  put("data");
  put32(samples);
  // 8-bit PCM is unsigned, so 128 is the silent midpoint.
  out.insert(out.end(), samples, 128);
  write_bytes(path, out);
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes "\n" unchanged on every platform, so the tests' byte-for-byte comparisons
  // hold.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// Runs the rest of the scope with the given working directory.
class WorkingDirectory {
 public:
  // The previous directory is captured before the change, so the destructor can return to it.
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  // Copying is deleted so the old directory is restored exactly once.
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace vertil::test
