// The runner as a separate process, the way the tests of whole runs start
// it, and the files such a run leaves.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vertil::testing {

// The whole file; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs vertil-headless through the shell with the arguments (redirections
// included); its exit code, or -1 when it could not be started.
inline int run_runner(const std::string& arguments) {
  const std::string command = std::string("'") + VERTIL_HEADLESS_PATH + "' " + arguments;
  const int status = std::system(command.c_str());
  return status == -1 ? -1 : (status >> 8) & 0xFF;
}

}  // namespace vertil::testing
