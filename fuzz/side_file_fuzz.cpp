// The ".ini" side file beside a scanned image: the fuzz bytes are written to
// a file and read by the game's reader, as a directory scan would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "resources/image_side_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& side_file_path() {
  static const fs::path* path = [] {
    std::random_device random;
    const fs::path dir =
        fs::temp_directory_path() / ("vertil-fuzz-side-" + std::to_string(random()));
    fs::create_directories(dir);
    return new fs::path(dir / "cells.ini");
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const fs::path& path = side_file_path();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  const vertil::SideFileCellSize cells = vertil::read_side_file(path.string());
  // The reader must come back with a value for each key, even if only the
  // -1 that stands for "not given"; nothing else can be checked from here
  // without writing a second parser.
  if (size == 0 && (cells.width != -1 || cells.height != -1)) {
    std::fprintf(stderr, "an empty side file gave a cell size\n");
    std::abort();
  }
  return 0;
}
