// Files the standard library cannot make: a FIFO.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace vertil::test {

// A FIFO at path, readable and writable by everybody. False when it cannot
// be made.
inline bool make_fifo(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0666) == 0;
}

}  // namespace vertil::test
