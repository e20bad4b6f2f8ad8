/*
 * Tests the 112-byte save record and the save file's load and store. Setters put each field at a
 * fixed little-endian offset, and clamped readers keep corrupt counts and par values in range. A
 * load copies the file's first bytes into the record and zeroes the rest. A store replaces the
 * file by way of a temporary path, returns 0 when it cannot, and leaves neither a temporary file
 * nor a changed old file behind. Each case works in its own TempDir, and one also switches the
 * working directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/screens/save_file.h"
#include "game/screens/save_record.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using Bytes = std::vector<unsigned char>;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// Byte i holds i+1, so for sizes up to 200 every byte is distinct and nonzero, and a zero in a
// loaded record can only come from the zero fill.
Bytes counting_bytes(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
  return bytes;
}

// Only the year (2000+base) and the milliseconds (800+base) vary with base, so a check can tell
// which group's time landed where; time_of(3) puts 2003 at bytes 96–97 and 803 at bytes 110–111.
LocalTime time_of(std::uint16_t base) {
  return LocalTime{static_cast<std::uint16_t>(2000 + base), 2, 3, 4, 5, 6, 7,
                   static_cast<std::uint16_t>(800 + base)};
}

// --- the record layout ---------------------------------------------------------

TEST(SaveRecordTest, FieldsSitAtTheirOffsetsLittleEndian) {
  SaveRecord r;
  r.set_music_off(true);
  r.set_unlocked_mode_count(0x01020304);
  r.set_last_save(LocalTime{0x07D0, 12, 6, 31, 23, 59, 58, 0x03E7});
  r.set_mode_a(ModeARecord{50, -2, 123456, 7, time_of(1)});
  r.set_mode_b(ModeBRecord{62.5, 40, time_of(2)});
  r.set_mode_c(ModeCRecord{9, 300, time_of(3)});
  const auto& b = r.bytes();
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  // 0x01020304 is stored low byte first, so bytes 4..7 read 4, 3, 2, 1.
  EXPECT_EQ((Bytes{b[4], b[5], b[6], b[7]}), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ((Bytes{b[8], b[9]}), (Bytes{0xD0, 0x07}));
  EXPECT_EQ(b[10], 12);
  EXPECT_EQ(b[12], 6);
  EXPECT_EQ(b[14], 31);
  EXPECT_EQ((Bytes{b[22], b[23]}), (Bytes{0xE7, 0x03}));
  EXPECT_EQ(b[24], 50);
  // The blocks value -2, held as a 32-bit two's complement number, is FE FF FF FF from byte 28 on.
  EXPECT_EQ((Bytes{b[28], b[29], b[30], b[31]}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  // 123456 is 0x01E240, so bytes 32..34 read 40 E2 01 and the high byte at 35 is zero.
  EXPECT_EQ((Bytes{b[32], b[33], b[34]}), (Bytes{0x40, 0xE2, 0x01}));
  EXPECT_EQ(b[36], 7);
  EXPECT_EQ(b[40] | (b[41] << 8), 2001);
  // 62.5 is 0x404F400000000000.
  EXPECT_EQ((Bytes{b[56], b[62], b[63]}), (Bytes{0x00, 0x4F, 0x40}));
  EXPECT_EQ(b[64], 40);
  EXPECT_EQ(b[68] | (b[69] << 8), 2002);
  EXPECT_EQ(b[88], 9);
  EXPECT_EQ(b[92] | (b[93] << 8), 300);
  EXPECT_EQ(b[96] | (b[97] << 8), 2003);
  EXPECT_EQ(b[110] | (b[111] << 8), 803);

  EXPECT_EQ(r.mode_a().score, 123456);
  EXPECT_EQ(r.mode_a().blocks, -2);
  EXPECT_EQ(r.mode_b().par, 62.5);
  EXPECT_EQ(r.mode_c().time.milliseconds, 803);
  EXPECT_EQ(r.last_save().second, 58);
}

TEST(SaveRecordTest, ANewModeBRecordZeroesTheFourBytesAfterIt) {
  SaveRecord r;
  // The bytes at mode_b_zero_at are marked 0xAB first, so the checks below show that setting mode
  // A or mode C leaves them alone and only setting mode B clears them.
  for (std::size_t i = SaveRecord::mode_b_zero_at; i < SaveRecord::mode_b_zero_at + 4; ++i) {
    r.bytes()[i] = 0xAB;
  }
  r.set_mode_a(ModeARecord{1, 2, 3, 4, time_of(0)});
  r.set_mode_c(ModeCRecord{1, 2, time_of(0)});
  EXPECT_EQ(r.bytes()[SaveRecord::mode_b_zero_at], 0xAB) << "other groups leave them";
  r.set_mode_b(ModeBRecord{1.0, 2, time_of(0)});
  for (std::size_t i = SaveRecord::mode_b_zero_at; i < SaveRecord::mode_b_zero_at + 4; ++i) {
    EXPECT_EQ(r.bytes()[i], 0);
  }
}

// unlocked is the raw count as stored; choosable and par_percent are what the clamped readers must
// give for that count and for par.
struct ClampCase {
  const char* label;
  std::int32_t unlocked;
  int choosable;
  double par;
  double par_percent;
};

class SaveRecordClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SaveRecordClampTest, CorruptValuesReadSafely) {
  const ClampCase& c = GetParam();
  SaveRecord r;
  r.set_unlocked_mode_count(c.unlocked);
  r.set_mode_b(ModeBRecord{c.par, 0, {}});
  // unlocked_mode_count returns the stored value unchanged. choosable_mode_count keeps it within
  // 0..3, so INT32_MAX gives 3 and -7 gives 0. mode_b_par_percent keeps par within 0..100, so
  // 1e300 gives 100, -infinity gives 0 and NaN gives 0.
  EXPECT_EQ(r.unlocked_mode_count(), c.unlocked) << "stored as read";
  EXPECT_EQ(r.choosable_mode_count(), c.choosable);
  EXPECT_EQ(r.mode_b_par_percent(), c.par_percent);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SaveRecordClampTest,
    ::testing::Values(ClampCase{"fresh", 0, 0, 0.0, 0.0},
                      ClampCase{"mode_b_unlocked", 2, 2, 50.0, 50.0},
                      ClampCase{"all_unlocked", 3, 3, 100.0, 100.0},
                      ClampCase{"huge_count", std::numeric_limits<std::int32_t>::max(), 3, 1e300,
                                100.0},
                      ClampCase{"negative_count", -7, 0, -5.0, 0.0},
                      ClampCase{"most_negative", std::numeric_limits<std::int32_t>::min(), 0,
                                -std::numeric_limits<double>::infinity(), 0.0},
                      ClampCase{"nan_par", 4, 3, std::numeric_limits<double>::quiet_NaN(), 0.0}),
    [](const auto& info) { return std::string(info.param.label); });

// --- loading -----------------------------------------------------------------------

struct LoadCase {
  const char* label;
  std::size_t file_size;
  std::size_t bytes_from_file;  // the rest of the record stays zero
};

class SaveFileLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SaveFileLoadTest, FillsTheRecordFromTheStartAndZeroesTheRest) {
  const LoadCase& c = GetParam();
  TempDir dir("saveload");
  const std::string path = dir.file("save.dat");
  const Bytes file = counting_bytes(c.file_size);
  write_bytes(path, file);
  SaveRecord record;
  // Any byte the load neither copies nor zeroes would still read 0xEE and fail the check below.
  record.bytes().fill(0xEE);  // a load always starts from zero
  EXPECT_EQ(SaveFile(path).load(record), 1);
  for (std::size_t i = 0; i < SaveRecord::size; ++i) {
    // For long_200, only bytes 0..111 (values 1..112) are taken, and the file's last 88 bytes are
    // ignored.
    const unsigned expected = i < c.bytes_from_file ? file[i] : 0;
    ASSERT_EQ(record.bytes()[i], expected) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveFileLoadTest,
                         ::testing::Values(LoadCase{"empty", 0, 0}, LoadCase{"four_bytes", 4, 4},
                                           LoadCase{"short", 57, 57}, LoadCase{"exact", 112, 112},
                                           LoadCase{"long_200", 200, 112}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SaveFileTest, FourByteFileGivesTheOptionsAndReservedBytesOnly) {
  TempDir dir("four");
  const std::string path = dir.file("save.dat");
  // Byte 0 is music_off and byte 1 is sound_off. Bytes 2 and 3 hold no option, so the unlocked
  // count, from byte 4 on, and the mode A score both stay zero.
  write_bytes(path, Bytes{1, 0, 0x5A, 0xA5});
  SaveRecord record;
  ASSERT_EQ(SaveFile(path).load(record), 1);
  EXPECT_TRUE(record.music_off());
  EXPECT_FALSE(record.sound_off());
  EXPECT_EQ(record.unlocked_mode_count(), 0);
  EXPECT_EQ(record.mode_a().score, 0);
}

TEST(SaveFileTest, MissingOrUnreadableFileLoadsAllZeroAndReportsZero) {
  TempDir dir("nofile");
  SaveRecord record;
  // The record is prefilled with 0x11 to show that a failed load still zeroes all 112 bytes, both
  // for a missing path and for a directory.
  record.bytes().fill(0x11);
  EXPECT_EQ(SaveFile(dir.file("save.dat")).load(record), 0);
  EXPECT_EQ(record.bytes(), SaveRecord::Bytes{});
  std::filesystem::create_directories(dir.path() / "dir.dat");
  record.bytes().fill(0x11);
  EXPECT_EQ(SaveFile(dir.file("dir.dat")).load(record), 0);
  EXPECT_EQ(record.bytes(), SaveRecord::Bytes{});
}

TEST(SaveFileTest, WindowsStylePathsWork) {
  TempDir dir("winpath");
  std::filesystem::create_directories(dir.path() / "data");
  test::WorkingDirectory here(dir.path());
  // The default path is relative to the working directory, so the store lands in this test's data/
  // and is read back through the same path.
  SaveFile file;  // ".\data\save.dat"
  SaveRecord record;
  record.set_unlocked_mode_count(2);
  ASSERT_EQ(file.store(record), 1);
  EXPECT_EQ(read_bytes("data/save.dat").size(), 112U);
  SaveRecord again;
  ASSERT_EQ(file.load(again), 1);
  EXPECT_EQ(again.unlocked_mode_count(), 2);
}

// --- storing -------------------------------------------------------------------------

TEST(SaveFileTest, StoreTruncatesALongFileTo112BytesAndKeepsReservedBytes) {
  TempDir dir("store");
  const std::string path = dir.file("save.dat");
  Bytes file = counting_bytes(200);
  write_bytes(path, file);
  SaveFile save(path);
  SaveRecord record;
  // The load copies the first 112 of the 200 counting bytes, and the store writes them back with
  // only byte 1 changed by set_sound_off.
  ASSERT_EQ(save.load(record), 1);
  record.set_sound_off(true);
  ASSERT_EQ(save.store(record), 1);
  const Bytes stored = read_bytes(path);
  ASSERT_EQ(stored.size(), 112U);
  EXPECT_EQ(stored[1], 1);
  // The reserved bytes and the four after mode B came back as they were.
  EXPECT_EQ(stored[2], file[2]);
  EXPECT_EQ(stored[3], file[3]);
  // Bytes 84..87, the four after the mode B group, were never set through a setter, so they
  // survive only as loaded.
  for (std::size_t i = 84; i < 88; ++i) EXPECT_EQ(stored[i], file[i]) << "byte " << i;
  for (std::size_t i = 4; i < 112; ++i) EXPECT_EQ(stored[i], file[i]) << "byte " << i;
  EXPECT_FALSE(std::filesystem::exists(save.temporary_path()));
}

TEST(SaveFileTest, AStoreThatCannotWriteFailsQuietlyAndKeepsTheOldFile) {
  TempDir dir("blocked");
  const std::string path = dir.file("save.dat");
  const Bytes old_file = counting_bytes(112);
  write_bytes(path, old_file);
  SaveFile save(path);
  // The temporary's place is taken by a directory: nothing can be written.
  std::filesystem::create_directories(save.temporary_path());
  SaveRecord record;
  record.set_music_off(true);
  EXPECT_EQ(save.store(record), 0);
  EXPECT_EQ(read_bytes(path), old_file);
}

TEST(SaveFileTest, AStoreIntoAMissingDirectoryFailsQuietly) {
  TempDir dir("nodir");
  SaveFile save(dir.file("data") + "/save.dat");
  SaveRecord record;
  // The store does not create the missing data directory; it only returns 0.
  EXPECT_EQ(save.store(record), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

TEST(SaveFileTest, ARenameOntoADirectoryFailsAndCleansUp) {
  TempDir dir("renameblocked");
  const std::string path = dir.file("save.dat");
  // A non-empty directory sits at the save path, so the final replace cannot succeed. The store
  // must return 0, keep the directory and remove its own temporary file.
  std::filesystem::create_directories(path);
  std::filesystem::create_directories(std::filesystem::path(path) / "inside");
  SaveFile save(path);
  SaveRecord record;
  EXPECT_EQ(save.store(record), 0);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_FALSE(std::filesystem::exists(save.temporary_path()));
}

TEST(SaveFileTest, RandomCorruptFilesNeverBreakALoadOrTheClampedReaders) {
  TempDir dir("fuzz");
  const std::string path = dir.file("save.dat");
  std::uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    // A linear congruential step on unsigned 32-bit values, wrapping mod 2^32. The fixed seed
    // makes all 200 rounds repeat identically from run to run.
    seed = seed * 1664525U + 1013904223U;
    // (seed >> 8) % 300 gives file sizes from 0 to 299, covering empty, short, exact and long
    // files.
    Bytes file((seed >> 8) % 300);
    for (auto& b : file) {
      seed = seed * 1664525U + 1013904223U;
      b = static_cast<unsigned char>(seed >> 24);
    }
    write_bytes(path, file);
    SaveRecord record;
    // Any size and any content must load as 1, and the clamped readers must stay within 0..3 modes
    // and 0..100 percent.
    ASSERT_EQ(SaveFile(path).load(record), 1);
    const int modes = record.choosable_mode_count();
    EXPECT_GE(modes, 0);
    EXPECT_LE(modes, 3);
    const double par = record.mode_b_par_percent();
    EXPECT_GE(par, 0.0);
    EXPECT_LE(par, 100.0);
  }
}

}  // namespace
}  // namespace vertil
