// What the player keeps of the save file whatever state it is found in:
// each case lays out data/save.dat, then in a child process of its own (so a
// hang times out, permissions bind as an ordinary user when the tests run as
// root, a full disk can be mounted and a kill stays a kill) the game's loader
// reads it and the game stores a new record twice. The case states what the
// game then holds and what is left on the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/screens/data.h"
#include "game/screens/save_file.h"
#include "platform/headless_kit.h"
#include "tests/platform/child_process.h"
#include "tests/platform/make_fifo.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using test::ChildEnd;
using test::ChildPrivileges;
using test::ChildSetup;
using test::TempDir;

Bytes old_bytes(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(0x40 + i % 64);
  return bytes;
}

// The record the game stores: all modes unlocked and a mode C best.
SaveRecord new_record() {
  SaveRecord record;
  record.set_unlocked_mode_count(3);
  record.set_mode_c(ModeCRecord{7, 321, LocalTime{2024, 5, 1, 2, 3, 4, 5, 6}});
  return record;
}

Bytes bytes_of(const SaveRecord& record) {
  return Bytes(record.bytes().begin(), record.bytes().end());
}

// What is at a path, without following a link.
enum class Kind : char {
  none = '-',
  file = 'f',
  directory = 'd',
  fifo = 'p',
  link = 'l',
  other = '?'
};

Kind kind_at(const fs::path& path) {
  std::error_code ec;
  switch (fs::symlink_status(path, ec).type()) {
    case fs::file_type::not_found:
      return Kind::none;
    case fs::file_type::regular:
      return Kind::file;
    case fs::file_type::directory:
      return Kind::directory;
    case fs::file_type::fifo:
      return Kind::fifo;
    case fs::file_type::symlink:
      return Kind::link;
    default:
      return Kind::other;
  }
}

// What the child saw, handed back as plain bytes.
struct Seen {
  int load = -1;
  bool unreadable = false;
  std::array<std::uint8_t, SaveRecord::size> record{};
  int first_store = -1;
  int second_store = -1;
  Kind kind = Kind::none;         // at data/save.dat afterwards
  Kind target_kind = Kind::none;  // what the path leads to afterwards
  bool temporary_left = false;
  std::uint32_t size = 0;  // bytes read through the path
  std::array<std::uint8_t, 256> bytes{};

  Bytes file() const { return Bytes(bytes.begin(), bytes.begin() + size); }
  Bytes held() const { return Bytes(record.begin(), record.end()); }
};

std::string to_report(const Seen& seen) {
  return std::string(reinterpret_cast<const char*>(&seen), sizeof seen);
}

bool from_report(const std::string& report, Seen& seen) {
  if (report.size() != sizeof seen) return false;
  std::memcpy(&seen, report.data(), sizeof seen);
  return true;
}

void write_file(const fs::path& path, const Bytes& bytes) {
  test::write_bytes(path, bytes);
}

// --- the layouts --------------------------------------------------------------

struct Layout {
  fs::path dir;   // holds data/
  fs::path data;  // the game's data directory
  fs::path save;  // data/save.dat
};

void lay_nothing(const Layout&) {}
void lay_empty(const Layout& l) {
  write_file(l.save, {});
}
void lay_short(const Layout& l) {
  write_file(l.save, old_bytes(57));
}
void lay_long(const Layout& l) {
  write_file(l.save, old_bytes(200));
}
void lay_whole(const Layout& l) {
  write_file(l.save, old_bytes(112));
}
void lay_unreadable(const Layout& l) {
  lay_whole(l);
  fs::permissions(l.save, fs::perms::none);
}
void lay_write_only(const Layout& l) {
  lay_whole(l);
  fs::permissions(l.save, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::replace);
}
void lay_read_only(const Layout& l) {
  lay_whole(l);
  fs::permissions(l.save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}
void lay_directory(const Layout& l) {
  fs::create_directories(l.save / "inside");
}
void lay_fifo(const Layout& l) {
  if (!test::make_fifo(l.save)) throw std::runtime_error("no FIFO");
}
void lay_device(const Layout& l) {
  fs::create_symlink("/dev/null", l.save);
}
void lay_link_to_file(const Layout& l) {
  fs::create_directories(l.dir / "elsewhere");
  write_file(l.dir / "elsewhere" / "real.dat", old_bytes(112));
  // Relative, as a player would make it: it must be read from data/.
  fs::create_symlink("../elsewhere/real.dat", l.save);
}
void lay_dangling_link(const Layout& l) {
  fs::create_directories(l.dir / "elsewhere");
  fs::create_symlink("../elsewhere/real.dat", l.save);
}
void lay_full_disk(const Layout& l) {
  lay_whole(l);
  // Fill what is left: the filler stops where the disk does.
  std::ofstream filler(l.data / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  for (int i = 0; i < 1024 && filler; ++i) filler.write(block.data(), block.size());
}

// --- the table ------------------------------------------------------------------

enum class Held { zeros, file_start };  // what the load puts in memory
enum class Left {                       // what is on the disk after the stores
  new_record,                           // a regular file holding the stored record
  old_bytes,                            // the file as it was, byte for byte
  untouched_directory,
  untouched_fifo,
  untouched_device_link,  // still a link to the device, the device still a device
  link_to_new_record,     // still a link; the file it leads to holds the new record
};

struct SaveCase {
  const char* label;
  void (*lay)(const Layout&);
  bool as_ordinary_user;  // act as "nobody" when the tests run as root
  bool on_full_disk;
  std::size_t file_size;  // of the old file, for the bytes held after the load
  int load;
  Held held;
  bool unreadable;
  int store;
  Left left;
};

const SaveCase save_cases[] = {
    {"missing", lay_nothing, false, false, 0, 0, Held::zeros, false, 1, Left::new_record},
    {"empty", lay_empty, false, false, 0, 1, Held::zeros, false, 1, Left::new_record},
    {"short", lay_short, false, false, 57, 1, Held::file_start, false, 1, Left::new_record},
    {"long", lay_long, false, false, 200, 1, Held::file_start, false, 1, Left::new_record},
    {"unreadable", lay_unreadable, true, false, 112, 0, Held::zeros, true, 0, Left::old_bytes},
    // Writable but not readable: only the load's finding keeps it.
    {"write_only", lay_write_only, true, false, 112, 0, Held::zeros, true, 0, Left::old_bytes},
    {"read_only", lay_read_only, false, false, 112, 1, Held::file_start, false, 0, Left::old_bytes},
    {"read_only_for_an_ordinary_user", lay_read_only, true, false, 112, 1, Held::file_start, false,
     0, Left::old_bytes},
    {"directory", lay_directory, false, false, 0, 0, Held::zeros, true, 0,
     Left::untouched_directory},
    {"fifo", lay_fifo, false, false, 0, 0, Held::zeros, true, 0, Left::untouched_fifo},
    {"link_to_a_device", lay_device, false, false, 0, 0, Held::zeros, true, 0,
     Left::untouched_device_link},
    {"link_to_a_file", lay_link_to_file, false, false, 112, 1, Held::file_start, false, 1,
     Left::link_to_new_record},
    {"dangling_link", lay_dangling_link, false, false, 0, 0, Held::zeros, false, 1,
     Left::link_to_new_record},
    {"full_disk", lay_full_disk, false, true, 112, 1, Held::file_start, false, 0, Left::old_bytes},
};

class SaveFileCaseTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFileCaseTest, ThePlayerKeepsWhatTheCaseSays) {
  const SaveCase& c = GetParam();
  if (c.on_full_disk && !test::can_mount_small_disk()) {
    GTEST_SKIP() << "no small disk can be mounted here (needs root or a mount namespace)";
  }
  TempDir dir("savecase");
  const Layout layout{dir.path(), dir.path() / "data", dir.path() / "data" / "save.dat"};
  fs::create_directories(layout.data);
  // An ordinary user must be able to write into data/, as in the reports
  // that found these faults.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(layout.data, fs::perms::all);

  ChildSetup setup;
  setup.timeout_seconds = 20;
  if (c.on_full_disk) {
    setup.small_disk = layout.data;
    setup.small_disk_bytes = 64 * 1024;
  }
  const ChildEnd end = test::run_in_child(setup, [&](ChildPrivileges& privileges) {
    if (c.on_full_disk) fs::permissions(layout.data, fs::perms::all);
    c.lay(layout);
    Seen seen;
    if (c.as_ordinary_user) privileges.drop();
    SaveFile file(layout.save.string());
    SaveRecord record;
    record.bytes().fill(0xEE);  // a load always starts from zero
    seen.load = file.load(record);
    seen.unreadable = file.is_unreadable();
    seen.record = record.bytes();
    seen.first_store = file.store(new_record());
    seen.second_store = file.store(new_record());
    privileges.restore();

    seen.kind = kind_at(layout.save);
    std::error_code ec;
    const fs::file_status target = fs::status(layout.save, ec);
    seen.target_kind = target.type() == fs::file_type::regular     ? Kind::file
                       : target.type() == fs::file_type::not_found ? Kind::none
                                                                   : Kind::other;
    seen.temporary_left = kind_at(file.temporary_path()) != Kind::none;
    if (seen.target_kind == Kind::file) {
      const Bytes on_disk = test::read_bytes(layout.save);
      seen.size = static_cast<std::uint32_t>(std::min(on_disk.size(), seen.bytes.size()));
      std::copy(on_disk.begin(), on_disk.begin() + seen.size, seen.bytes.begin());
    }
    return to_report(seen);
  });
  Seen seen;
  ASSERT_TRUE(end.exited && end.exit_code == 0 && from_report(end.report, seen)) << end.describe();

  // What the game holds after the load.
  EXPECT_EQ(seen.load, c.load);
  EXPECT_EQ(seen.unreadable, c.unreadable);
  Bytes expected_held(SaveRecord::size, 0);
  if (c.held == Held::file_start) {
    const Bytes file = old_bytes(c.file_size);
    std::copy(file.begin(), file.begin() + std::min(file.size(), expected_held.size()),
              expected_held.begin());
  }
  EXPECT_EQ(seen.held(), expected_held);

  // What the stores did: both the same, a refused file stays refused.
  EXPECT_EQ(seen.first_store, c.store);
  EXPECT_EQ(seen.second_store, c.store);
  EXPECT_FALSE(seen.temporary_left) << "a temporary file was left behind";

  // What is left on the disk.
  switch (c.left) {
    case Left::new_record:
      EXPECT_EQ(seen.kind, Kind::file);
      EXPECT_EQ(seen.file(), bytes_of(new_record()));
      break;
    case Left::old_bytes:
      EXPECT_EQ(seen.kind, Kind::file);
      EXPECT_EQ(seen.file(), old_bytes(112));
      break;
    case Left::untouched_directory:
      EXPECT_EQ(seen.kind, Kind::directory);
      EXPECT_TRUE(fs::is_directory(layout.save / "inside"));
      break;
    case Left::untouched_fifo:
      EXPECT_EQ(seen.kind, Kind::fifo);
      break;
    case Left::untouched_device_link:
      EXPECT_EQ(seen.kind, Kind::link);
      EXPECT_EQ(fs::read_symlink(layout.save), "/dev/null");
      EXPECT_TRUE(fs::is_character_file("/dev/null"));
      break;
    case Left::link_to_new_record:
      EXPECT_EQ(seen.kind, Kind::link);
      EXPECT_EQ(seen.target_kind, Kind::file);
      EXPECT_EQ(seen.file(), bytes_of(new_record()));
      EXPECT_EQ(test::read_bytes(layout.dir / "elsewhere" / "real.dat"), bytes_of(new_record()));
      break;
  }
  if (c.lay == lay_unreadable) {
    EXPECT_EQ(fs::status(layout.save).permissions(), fs::perms::none) << "its mode was changed";
  }
  if (c.lay == lay_write_only) {
    EXPECT_EQ(fs::status(layout.save).permissions(),
              fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)
        << "its mode was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFileCaseTest, ::testing::ValuesIn(save_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- a kill at each step of a store --------------------------------------------------

struct KillCase {
  const char* label;
  ReplaceStep killed_after;
  bool new_record_in_place;  // otherwise the old file, byte for byte
};

class SaveFileKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(SaveFileKillTest, TheFileIsTheOldOrTheNewRecordNeverAMix) {
  const KillCase& c = GetParam();
  TempDir dir("savekill");
  const fs::path save = dir.path() / "save.dat";
  write_file(save, old_bytes(112));

  const ChildEnd end = test::run_in_child(ChildSetup{}, [&](ChildPrivileges&) {
    SaveFile(save.string()).store(new_record(), [&](ReplaceStep step) {
      if (step == c.killed_after) ::raise(SIGKILL);
    });
    return std::string("not killed");
  });
  ASSERT_FALSE(end.exited) << "the store was not interrupted: " << end.describe();
  ASSERT_EQ(end.signal, SIGKILL) << end.describe();

  const Bytes expected = c.new_record_in_place ? bytes_of(new_record()) : old_bytes(112);
  EXPECT_EQ(test::read_bytes(save), expected);
  SaveRecord loaded;
  SaveFile file(save.string());
  ASSERT_EQ(file.load(loaded), 1);
  EXPECT_EQ(bytes_of(loaded), expected);

  // The next store takes over whatever the kill left behind.
  SaveRecord next = new_record();
  next.set_music_off(true);
  ASSERT_EQ(file.store(next), 1) << file.reason();
  EXPECT_EQ(test::read_bytes(save), bytes_of(next));
  EXPECT_FALSE(fs::exists(file.temporary_path()));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFileKillTest,
    ::testing::Values(KillCase{"temporary_created", ReplaceStep::temporary_created, false},
                      KillCase{"temporary_written", ReplaceStep::temporary_written, false},
                      KillCase{"temporary_flushed", ReplaceStep::temporary_flushed, false},
                      KillCase{"renamed", ReplaceStep::renamed, true},
                      KillCase{"directory_flushed", ReplaceStep::directory_flushed, true}),
    [](const auto& info) { return std::string(info.param.label); });

// --- what the game says ---------------------------------------------------------------

TEST(SaveFileMessageTest, AnUnreadableSaveFileIsReportedOnceAndNeverReplaced) {
  TempDir dir("savemessage");
  fs::create_directories(dir.path() / "data" / "save.dat" / "inside");
  test::WorkingDirectory here(dir.path());
  HeadlessKit kit;
  Data data(kit);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(data.load_save(), 0);
  data.save_record().set_unlocked_mode_count(3);
  EXPECT_EQ(data.store_save(), 0);
  EXPECT_EQ(data.load_save(), 0);
  EXPECT_EQ(data.store_save(), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();

  const std::string line =
      "vertil: ./data/save.dat could not be read (not a regular file): it is left untouched and "
      "nothing is saved in this run\n";
  EXPECT_EQ(said, line);
  const Bytes log = test::read_bytes(dir.path() / "core.log");
  EXPECT_EQ(std::string(log.begin(), log.end()),
            std::string(Core::log_time_text) + " [save\t\t] : " + line.substr(8));
  EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "save.dat" / "inside"));
}

TEST(SaveFileMessageTest, AMissingOrReadOnlySaveFileSaysNothing) {
  TempDir dir("savequiet");
  fs::create_directories(dir.path() / "data");
  test::WorkingDirectory here(dir.path());
  HeadlessKit kit;
  Data data(kit);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(data.load_save(), 0);
  EXPECT_EQ(data.store_save(), 1);
  fs::permissions(dir.path() / "data" / "save.dat", fs::perms::owner_read);
  EXPECT_EQ(data.load_save(), 1);
  EXPECT_EQ(data.store_save(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(dir.path() / "core.log"));
}

}  // namespace
}  // namespace vertil
