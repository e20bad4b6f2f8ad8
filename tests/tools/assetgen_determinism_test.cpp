// The data generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Maps each regular file under root, keyed by its path relative to root with forward slashes, to
// its full bytes; directories are skipped, so only file names and contents are compared.
std::map<std::string, std::vector<char>> read_tree(const fs::path& root) {
  std::map<std::string, std::vector<char>> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), root).generic_string()] = {std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>()};
  }
  return files;
}

TEST(AssetGenerator, TwoRunsWriteIdenticalFiles) {
  // VERTIL_BINARY_DIR must be defined when the test is compiled; the generator is looked up under
  // its tools directory.
  const fs::path generator = fs::path(VERTIL_BINARY_DIR) / "tools" / "vertil-assetgen";
  ASSERT_TRUE(fs::exists(generator)) << "build the vertil_data target first";
  const fs::path base =
      fs::temp_directory_path() / ("vertil-assetgen-test-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path first = base / "first", second = base / "second";
  for (const fs::path& out : {first, second}) {
    std::string cmd = "\"" + generator.string() + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto a = read_tree(first), b = read_tree(second);
  fs::remove_all(base);
  // Requiring at least 53 files rules out two runs that agree only because both wrote little or
  // nothing.
  ASSERT_GE(a.size(), 53u);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name << " missing from the second run";
    EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
  }
}

}  // namespace
