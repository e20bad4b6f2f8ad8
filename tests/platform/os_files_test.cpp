// The file services beyond what the save file and runner tables show: links
// in chains and loops, permission bits kept, output that fails late.
#include "platform/os_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/test_images.h"

namespace vertil {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as binary; this gives an empty string if the file cannot be opened.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The chain is first → a/second → a/b/real, with each relative target resolved from its link's own
// directory. The new bytes must land in real, both links must stay links, and the temporary must
// be named after the final target and removed afterwards.
TEST(ReplaceFileTest, FollowsAChainOfLinksAndKeepsEveryLink) {
  test::TempDir dir("chain");
  fs::create_directories(dir.path() / "a" / "b");
  std::ofstream(dir.path() / "a" / "b" / "real") << "old";
  fs::create_symlink("b/real", dir.path() / "a" / "second");
  fs::create_symlink("a/second", dir.path() / "first");
  std::string error;
  ASSERT_TRUE(replace_file(dir.file("first"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "first"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "a" / "second"));
  EXPECT_EQ(read_text(dir.path() / "a" / "b" / "real"), "new");
  EXPECT_EQ(temporary_path_for(dir.file("first")), (dir.path() / "a" / "b" / "real.tmp").string());
  EXPECT_FALSE(fs::exists(dir.path() / "a" / "b" / "real.tmp"));
}

// Two links that point at each other never reach a file. Reading must report unreadable rather
// than missing, replacing must fail with a message, and neither link may be turned into a plain
// file.
TEST(ReplaceFileTest, ALinkLoopIsNeitherReadNorReplaced) {
  test::TempDir dir("loop");
  fs::create_symlink("two", dir.path() / "one");
  fs::create_symlink("one", dir.path() / "two");
  std::string bytes;
  std::string error;
  EXPECT_EQ(read_regular_file(dir.file("one"), 112, bytes, error), FileRead::unreadable);
  EXPECT_FALSE(replace_file(dir.file("one"), "new", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "one"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "two"));
}

TEST(ReplaceFileTest, TheReplacedFileKeepsItsPermissionBits) {
  test::TempDir dir("mode");
  const fs::path file = dir.path() / "save.dat";
  std::ofstream(file) << "old";
  // Owner read and write plus group write is an unusual set of bits, so a replacement created with
  // the default bits would not match it.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write;
  fs::permissions(file, mode, fs::perm_options::replace);
  std::string error;
  ASSERT_TRUE(replace_file(file.string(), "new", error)) << error;
  EXPECT_EQ(fs::status(file).permissions(), mode);
  EXPECT_EQ(read_text(file), "new");
}

// A limit of 4 on a 10-byte file gives its first 4 bytes. A path that runs through a regular file
// counts as missing, while a directory is unreadable, gives its own message and leaves bytes
// empty.
TEST(ReadRegularFileTest, ReadsUpToTheLimitAndTellsMissingFromUnreadable) {
  test::TempDir dir("read");
  std::ofstream(dir.path() / "text") << "0123456789";
  std::string bytes;
  std::string error;
  EXPECT_EQ(read_regular_file(dir.file("text"), 4, bytes, error), FileRead::read);
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(read_regular_file(dir.file("text"), 100, bytes, error), FileRead::read);
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(read_regular_file(dir.file("none"), 4, bytes, error), FileRead::missing);
  EXPECT_EQ(read_regular_file(dir.file("text") + "/below", 4, bytes, error), FileRead::missing)
      << "a file where a directory should be is no file";
  EXPECT_EQ(read_regular_file(dir.path().string(), 4, bytes, error), FileRead::unreadable);
  EXPECT_EQ(error, "not a regular file");
  EXPECT_TRUE(bytes.empty());
}

// /dev/full can be opened and takes buffered writes, but every write that reaches it fails for
// lack of space. A short write therefore succeeds, the failure shows only at close, and error()
// holds the system's message.
TEST(OutputFileTest, AFailureInTheLastFlushIsReported) {
  OutputFile out;
  ASSERT_TRUE(out.open("/dev/full"));
  EXPECT_TRUE(out.write("fits in the buffer\n")) << "nothing has reached the device yet";
  EXPECT_FALSE(out.close());
  EXPECT_EQ(out.error(), "No space left on device");
  EXPECT_EQ(out.name(), "/dev/full");
}

TEST(OutputFileTest, ALargeWriteFailsAtOnceAndEveryLaterOneToo) {
  OutputFile out;
  ASSERT_TRUE(out.open("/dev/full"));
  // 1 MiB cannot stay in the buffer, so this write reaches the device at once and fails. The
  // failure then sticks for every later write and for close.
  EXPECT_FALSE(out.write(std::string(1 << 20, 'x')));
  EXPECT_FALSE(out.write("more"));
  EXPECT_FALSE(out.close());
}

TEST(OutputFileTest, WritesEverythingInOrder) {
  test::TempDir dir("out");
  OutputFile out;
  ASSERT_TRUE(out.open(dir.file("dumps")));
  std::string expected;
  // 5000 lines with 0 to 96 dots each cross the buffer's boundary many times, which checks that
  // nothing is lost or reordered at a flush.
  for (int i = 0; i < 5000; ++i) {
    const std::string line = std::to_string(i) + std::string(i % 97, '.') + "\n";
    expected += line;
    ASSERT_TRUE(out.write(line));
  }
  ASSERT_TRUE(out.close()) << out.error();
  EXPECT_EQ(read_text(dir.path() / "dumps"), expected);
}

}  // namespace
}  // namespace vertil
