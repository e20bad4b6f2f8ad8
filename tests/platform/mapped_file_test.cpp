// A mapped file: the file's very bytes while it lives; nothing for what
// cannot be mapped, so that the caller falls back to reading the file.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace vertil {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory named after the process id, so test processes running at once do not
// share files; TearDown removes the directory and everything in it.
class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vertil-mapped-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes in binary mode so that zero bytes and all other byte values land unchanged. The
  // temporary stream is destroyed, which flushes and closes the file, before the path is returned.
  std::string write(const std::string& name, const std::string& bytes) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(MappedFileTest, HoldsTheFilesBytes) {
  std::string bytes(10000, '\0');
  // Byte i is i*7+3 cut to a char: 3, 10, 17, and so on. Neighbouring bytes always differ, so a
  // mapping at the wrong offset or a zero-filled page fails the memcmp.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  const MappedFile mapped(write("face.ttf", bytes));
  ASSERT_TRUE(mapped.ok());
  ASSERT_EQ(mapped.size(), bytes.size());
  EXPECT_EQ(std::memcmp(mapped.data(), bytes.data(), bytes.size()), 0);
}

TEST_F(MappedFileTest, NothingForWhatCannotBeMapped) {
  struct Case {
    const char* name;
    std::string path;
  };
  // A path to nothing, a zero-length file and a directory: each must give a mapping that is not
  // ok, with null data and size 0.
  const Case cases[] = {
      {"missing file", (dir_ / "missing.ttf").string()},
      {"empty file", write("empty.ttf", "")},
      {"directory", dir_.string()},
  };
  for (const Case& c : cases) {
    const MappedFile mapped(c.path);
    EXPECT_FALSE(mapped.ok()) << c.name;
    EXPECT_EQ(mapped.data(), nullptr) << c.name;
    EXPECT_EQ(mapped.size(), 0U) << c.name;
  }
}

}  // namespace
}  // namespace vertil
