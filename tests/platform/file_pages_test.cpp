/*
 * Tests reading of smaps text into FileMapping records, the rule deciding whose pages may be
 * dropped, and drop_read_only_file_pages on real mappings. The rule is checked on a table of
 * mappings that differ in permissions, path, inode, locked and anonymous size. A fixture maps a
 * 16-page temporary file privately, reads every page, then sets the protection under test.
 * own_mapping re-reads /proc/self/smaps to compare resident size before and after the drop.
 */
#include "platform/file_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vertil {
namespace {

// Two mappings as the kernel writes them, with the fields read and some
// that are not, and a line of neither kind between them.
constexpr const char* two_mappings =
    "55d0c0a00000-55d0c0a3c000 r-xp 00012000 fe:01 393228                     /usr/bin/game\n"
    "Size:                240 kB\n"
    "Rss:                 236 kB\n"
    "Pss:                 236 kB\n"
    "Anonymous:             0 kB\n"
    "Locked:                0 kB\n"
    "VmFlags: rd ex mr mw me sd \n"
    "not a field\n"
    "7ffd1c5e0000-7ffd1c601000 rw-p 00000000 00:00 0                          [stack]\n"
    "Rss:                  28 kB\n"
    "Anonymous:            28 kB\n";

TEST(ParseMappings, ReadsHeadersAndTheFieldsThatDecide) {
  const std::vector<FileMapping> got = parse_mappings(two_mappings);
  ASSERT_EQ(got.size(), 2U);
  // Range ends are hexadecimal in the header; Rss and Pss are both 236 here.
  EXPECT_EQ(got[0].begin, 0x55d0c0a00000U);
  EXPECT_EQ(got[0].end, 0x55d0c0a3c000U);
  EXPECT_EQ(got[0].permissions, "r-xp");
  EXPECT_EQ(got[0].inode, 393228U);
  EXPECT_EQ(got[0].path, "/usr/bin/game");
  EXPECT_EQ(got[0].resident_kb, 236U);
  EXPECT_EQ(got[0].anonymous_kb, 0U);
  EXPECT_EQ(got[1].path, "[stack]");
  // A header whose inode column is 0, as for the stack, gives inode 0.
  EXPECT_EQ(got[1].inode, 0U);
  EXPECT_EQ(got[1].anonymous_kb, 28U);
}

TEST(ParseMappings, SkipsWhatIsNotAMapping) {
  EXPECT_TRUE(parse_mappings("").empty());
  // Field lines and junk with no header before them produce no mapping.
  EXPECT_TRUE(parse_mappings("Rss: 4 kB\nnonsense\n").empty());
  // A header without a path (anonymous memory) and without a final newline.
  const std::vector<FileMapping> got = parse_mappings("1000-2000 rw-p 00000000 00:00 0");
  ASSERT_EQ(got.size(), 1U);
  EXPECT_TRUE(got[0].path.empty());
}

struct DropCase {
  const char* name;
  FileMapping mapping;
  bool droppable;
};

// 0x1000 to 0x3000 is 8192 bytes, so resident_kb 8 covers the whole range. With a nonzero inode
// and an on-disk path this is the droppable base that each case alters in one way.
FileMapping file_mapping(const char* permissions, const char* path) {
  FileMapping m;
  m.begin = 0x1000;
  m.end = 0x3000;
  m.permissions = permissions;
  m.inode = 77;
  m.path = path;
  m.resident_kb = 8;
  return m;
}

TEST(CanDropPages, OnlyUnwrittenPagesOfFilesOnDisk) {
  FileMapping copied = file_mapping("r--p", "/usr/lib/libx.so");
  copied.anonymous_kb = 4;  // relocated at load, then made read-only
  FileMapping locked = file_mapping("r-xp", "/usr/lib/libx.so");
  locked.locked_kb = 8;
  FileMapping no_inode = file_mapping("r--p", "/SYSV00000000");
  no_inode.inode = 0;
  FileMapping empty = file_mapping("r-xp", "/usr/lib/libx.so");
  // begin equal to end makes a zero-length range.
  empty.end = empty.begin;
  const DropCase cases[] = {
      {"code", file_mapping("r-xp", "/usr/lib/libx.so"), true},
      {"constants", file_mapping("r--p", "/usr/lib/libx.so"), true},
      {"shared read-only file", file_mapping("r--s", "/var/cache/fonts.cache"), true},
      {"copied on write", copied, false},
      {"writable data", file_mapping("rw-p", "/usr/lib/libx.so"), false},
      {"writable shared", file_mapping("rw-s", "/dev/shm/x"), false},
      {"guard", file_mapping("---p", "/usr/lib/libx.so"), false},
      {"deleted file", file_mapping("r-xp", "/usr/lib/libx.so (deleted)"), false},
      {"heap", file_mapping("r--p", "[heap]"), false},
      {"anonymous", file_mapping("r--p", ""), false},
      {"no inode", no_inode, false},
      {"locked", locked, false},
      {"empty range", empty, false},
  };
  for (const DropCase& c : cases) EXPECT_EQ(can_drop_pages(c.mapping), c.droppable) << c.name;
}

// The mapping of this process that holds `address`.
FileMapping own_mapping(const void* address) {
  std::ifstream file("/proc/self/smaps");
  std::ostringstream text;
  text << file.rdbuf();
  // Ranges are half-open: end belongs to the next mapping.
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (const FileMapping& m : parse_mappings(text.str())) {
    if (m.begin <= at && at < m.end) return m;
  }
  // No mapping contains the address: a default-constructed record.
  return {};
}

class DropReadOnlyFilePages : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ =
        std::filesystem::temp_directory_path() / ("vertil_file_pages_" + std::to_string(getpid()));
    // Sixteen whole pages of the running system's page size, so every page the mapping touches
    // belongs to the file.
    bytes_.resize(16 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    // A varying byte pattern (i * 7 + 3, wrapping in char) makes a page that comes back wrong show
    // in memcmp.
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(i * 7 + 3);
    std::ofstream(path_, std::ios::binary).write(bytes_.data(), std::ssize(bytes_));
  }
  void TearDown() override {
    // Each mapping made by map_and_touch is unmapped with the same length it was mapped with.
    for (void* m : maps_) munmap(m, bytes_.size());
    std::filesystem::remove(path_);
  }
  // The file mapped privately, every page read; the protection given after.
  char* map_and_touch(int protection, bool write_first) {
    const int fd = open(path_.c_str(), O_RDONLY);
    // Mapped writable so that write_first can store into it; that store makes the page a private
    // anonymous copy instead of file-backed.
    void* m = mmap(nullptr, bytes_.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file reachable, so the descriptor is closed at once.
    close(fd);
    if (m == MAP_FAILED) return nullptr;
    maps_.push_back(m);
    auto* p = static_cast<char*>(m);
    if (write_first) p[5] = 'W';
    volatile char sum = 0;
    // Reading every 512 bytes touches each page so it becomes resident; volatile keeps the reads
    // from being removed.
    for (std::size_t i = 0; i < bytes_.size(); i += 512) sum = static_cast<char>(sum + p[i]);
    // The protection is set last, so a read-only mapping can still carry an earlier write.
    mprotect(m, bytes_.size(), protection);
    return p;
  }

  std::filesystem::path path_;
  std::vector<char> bytes_;
  std::vector<void*> maps_;
};

TEST_F(DropReadOnlyFilePages, UnmapsUnwrittenPagesAndKeepsTheirContents) {
  const char* clean = map_and_touch(PROT_READ, false);
  ASSERT_NE(clean, nullptr);
  // The pages must be resident first for the drop to be seen. Afterwards resident size is 0, yet
  // the contents read back equal because they come again from the file.
  ASSERT_GT(own_mapping(clean).resident_kb, 0U);
  EXPECT_GT(drop_read_only_file_pages(), 0U);
  EXPECT_EQ(own_mapping(clean).resident_kb, 0U);
  EXPECT_EQ(std::memcmp(clean, bytes_.data(), bytes_.size()), 0);
}

TEST_F(DropReadOnlyFilePages, LeavesWrittenAndWritablePagesAlone) {
  const char* written = map_and_touch(PROT_READ, true);  // like a relocated table
  char* writable = map_and_touch(PROT_READ | PROT_WRITE, false);
  ASSERT_NE(written, nullptr);
  ASSERT_NE(writable, nullptr);
  const std::uint64_t written_kb = own_mapping(written).resident_kb;
  const std::uint64_t writable_kb = own_mapping(writable).resident_kb;
  drop_read_only_file_pages();
  EXPECT_EQ(written[5], 'W');
  // The rest of the copied mapping must still match the file, and both mappings keep their
  // resident size.
  EXPECT_EQ(std::memcmp(written + 6, bytes_.data() + 6, bytes_.size() - 6), 0);
  EXPECT_EQ(own_mapping(written).resident_kb, written_kb);
  EXPECT_EQ(own_mapping(writable).resident_kb, writable_kb);
}

}  // namespace
}  // namespace vertil
