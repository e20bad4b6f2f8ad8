// The player's directory the installed launcher prepares: where it is, the
// links to the installed data, their renewal, and the states of data/ it
// refuses without touching anything.
#include "launcher/player_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

namespace vertil {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A missing file opens as a failed stream and yields an empty
// string.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
  // The temporary stream truncates or creates the file and is flushed and closed at the end of
  // this statement.
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch tree: an installed data directory of two files and a folder,
// and a home for the player.
class PlayerDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scratch root is named by process id and test name so that parallel runs and separate
    // tests never share a tree.
    root_ = fs::temp_directory_path() /
            ("vertil_player_dir_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that was cut short before its TearDown.
    fs::remove_all(root_);
    fs::create_directories(installed() / "image");
    write_text(installed() / "back.jpg", "old back");
    write_text(installed() / "image" / "aback.png", "aback");
    fs::create_directories(root_ / "home");
  }
  // Owner permissions on home are restored first because one test makes it read-only, which would
  // stop remove_all. The error_code form keeps cleanup from throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_ / "home", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  fs::path installed() const { return root_ / "usr" / "share" / "vertil" / "data"; }
  fs::path player() const { return root_ / "home" / "vertil"; }
  fs::path data() const { return player() / "data"; }

  // Each call puts any message in `error_`. A test may call it twice, with the second run seeing
  // the first's results.
  bool prepare() { return prepare_player_dir(player(), installed(), error_); }

  fs::path root_;
  std::string error_;
};

TEST_F(PlayerDirTest, AFirstStartLinksEveryInstalledEntry) {
  ASSERT_TRUE(prepare()) << error_;
  // symlink_status, because data itself must be a real directory, not a link.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(data())));
  for (const char* name : {"back.jpg", "image"}) {
    EXPECT_TRUE(fs::is_symlink(data() / name)) << name;
    EXPECT_EQ(fs::read_symlink(data() / name), installed() / name) << name;
  }
  // Reading through the linked image directory reaches the installed file.
  EXPECT_EQ(read_text(data() / "image" / "aback.png"), "aback");
  EXPECT_FALSE(fs::exists(data() / "save.dat"));
}

// Because the entries are links, the changed installed file is read straight through the old link.
// Only the added and removed entries need work on the second run.
TEST_F(PlayerDirTest, AnUpgradeIsSeenAndTheSaveFileStays) {
  ASSERT_TRUE(prepare()) << error_;
  write_text(data() / "save.dat", std::string(112, '\7'));
  // The upgrade: a file changed, one added, one removed.
  write_text(installed() / "back.jpg", "new back");
  write_text(installed() / "front.png", "new file");
  fs::remove_all(installed() / "image");
  ASSERT_TRUE(prepare()) << error_;
  EXPECT_EQ(read_text(data() / "back.jpg"), "new back");
  EXPECT_EQ(fs::read_symlink(data() / "front.png"), installed() / "front.png");
  // symlink_status is used because a dangling link would make a plain exists() false even if the
  // link remained.
  EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "image"))) << "the stale link is removed";
  EXPECT_EQ(read_text(data() / "save.dat"), std::string(112, '\7'));
}

// A link into some other prefix counts as the launcher's own and is pointed at the current
// installation.
TEST_F(PlayerDirTest, ALinkLeadingElsewhereIsMadeAnew) {
  fs::create_directories(data());
  fs::create_symlink(root_ / "old-prefix" / "back.jpg", data() / "back.jpg");
  ASSERT_TRUE(prepare()) << error_;
  EXPECT_EQ(fs::read_symlink(data() / "back.jpg"), installed() / "back.jpg");
  EXPECT_EQ(read_text(data() / "back.jpg"), "old back");
}

// Plain files, real directories and links that lead outside the installed data all belong to the
// player. So does a save file even when it links into that data, and none of them may change.
TEST_F(PlayerDirTest, ThePlayersOwnFilesAndLinksAreLeftAlone) {
  fs::create_directories(data() / "image");
  write_text(data() / "back.jpg", "my own back");
  write_text(data() / "image" / "mine.png", "mine");
  fs::create_symlink(root_ / "nowhere" / "x.png", data() / "mine-to-nowhere.png");
  // A save file linked to where none is installed: still the player's.
  fs::create_symlink(installed() / "save.dat", data() / "save.dat");
  ASSERT_TRUE(prepare()) << error_;
  EXPECT_EQ(fs::read_symlink(data() / "save.dat"), installed() / "save.dat");
  EXPECT_EQ(read_text(data() / "back.jpg"), "my own back");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(data() / "image")));
  EXPECT_EQ(read_text(data() / "image" / "mine.png"), "mine");
  EXPECT_TRUE(fs::is_symlink(data() / "mine-to-nowhere.png"));
}

// The save file and its temporary companion are withheld from linking even when present in the
// installed data.
TEST_F(PlayerDirTest, ASaveFileInTheInstalledDataIsNeverLinked) {
  write_text(installed() / "save.dat", std::string(112, '\1'));
  write_text(installed() / "save.dat.tmp", "half");
  ASSERT_TRUE(prepare()) << error_;
  EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "save.dat")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "save.dat.tmp")));
}

// When data is a link to a directory, the entries are made inside the link's target and the link
// itself stays.
TEST_F(PlayerDirTest, ADataLinkToADirectoryIsUsed) {
  fs::create_directories(root_ / "elsewhere");
  fs::create_directories(player());
  fs::create_directory_symlink(root_ / "elsewhere", data());
  ASSERT_TRUE(prepare()) << error_;
  EXPECT_TRUE(fs::is_symlink(data()));
  EXPECT_EQ(read_text(root_ / "elsewhere" / "back.jpg"), "old back");
}

// What is in the way, made before the start; each must fail with the path
// named and leave what was there as it was.
struct Refusal {
  // A named obstacle: `arrange` builds it under the scratch root. `named` is the path, relative to
  // that root, that the error must contain. `check_untouched` confirms it survived.
  const char* name;
  std::function<void(const PlayerDirTest&, const fs::path& root)> arrange;
  const char* named;  // the path the message names, from the scratch root
  std::function<void(const fs::path& root)> check_untouched;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// Mixing the fixture in gives every refusal the same scratch tree, SetUp and TearDown.
class PlayerDirRefusalTest : public PlayerDirTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlayerDirRefusalTest, FailsNamingThePathAndTouchesNothing) {
  const Refusal& r = GetParam();
  r.arrange(*this, root_);
  EXPECT_FALSE(prepare());
  // The message must name the full path, so the relative `named` is joined to this run's root.
  EXPECT_NE(error_.find((root_ / r.named).string()), std::string::npos) << error_;
  r.check_untouched(root_);
}

// Relative to the scratch root, matching `data()` in the fixture.
const fs::path home_data = fs::path("home") / "vertil" / "data";

INSTANTIATE_TEST_SUITE_P(
    Refusals, PlayerDirRefusalTest,
    ::testing::Values(
        Refusal{"data_is_a_file",
                [](const PlayerDirTest&, const fs::path& root) {
                  fs::create_directories(root / "home" / "vertil");
                  // A plain file where the data directory belongs.
                  write_text(root / home_data, "my notes");
                },
                "home/vertil/data",
                [](const fs::path& root) { EXPECT_EQ(read_text(root / home_data), "my notes"); }},
        Refusal{"data_is_a_link_to_nowhere",
                [](const PlayerDirTest&, const fs::path& root) {
                  fs::create_directories(root / "home" / "vertil");
                  // A dangling link where data belongs. It is refused rather than followed, and
                  // nothing is created at its target.
                  fs::create_symlink(root / "unplugged" / "data", root / home_data);
                },
                "home/vertil/data",
                [](const fs::path& root) {
                  EXPECT_EQ(fs::read_symlink(root / home_data), root / "unplugged" / "data");
                  EXPECT_FALSE(fs::exists(root / "unplugged"));
                }},
        Refusal{
            "home_is_a_file",
            [](const PlayerDirTest&, const fs::path& root) {
              fs::remove_all(root / "home");
              // The home itself is a file, so the player directory cannot be made beneath it.
              write_text(root / "home", "not a directory");
            },
            "home/vertil",
            [](const fs::path& root) { EXPECT_EQ(read_text(root / "home"), "not a directory"); }},
        Refusal{"installed_data_missing",
                [](const PlayerDirTest&, const fs::path& root) {
                  fs::remove_all(root / "usr");
                  // The player's data exists with a save file, but the installed tree is gone. The
                  // save file must survive.
                  fs::create_directories(root / home_data);
                  write_text(root / home_data / "save.dat", std::string(112, '\3'));
                },
                "usr/share/vertil/data",
                [](const fs::path& root) {
                  EXPECT_EQ(read_text(root / home_data / "save.dat"), std::string(112, '\3'));
                  EXPECT_FALSE(fs::exists(root / "usr"));
                }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A home the player cannot write. Permission bits do not bind the super-user,
// who meets the same refusal in a directory of the kernel's.
TEST_F(PlayerDirTest, AHomeThatCannotBeWrittenFailsNamingThePlayersDirectory) {
  // A root process could write regardless of permission bits, so it is sent to /proc/self, where
  // making a directory is refused for anyone.
  fs::path home = root_ / "home";
  if (::geteuid() == 0) {
    home = "/proc/self";
  } else {
    // Read and search only: listing works but creating vertil inside fails.
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  }
  EXPECT_FALSE(prepare_player_dir(home / "vertil", installed(), error_));
  EXPECT_NE(error_.find((home / "vertil").string()), std::string::npos) << error_;
  // Nothing partial may be left behind.
  EXPECT_FALSE(fs::exists(home / "vertil"));
}

// Environment values as given to the finder. A null pointer stands for an unset variable, and
// `expected` empty means no directory can be chosen.
struct Place {
  const char* name;
  const char* xdg_data_home;
  const char* home;
  const char* expected;  // empty: no place
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.name;
}

class FindPlayerDirTest : public ::testing::TestWithParam<Place> {};

TEST_P(FindPlayerDirTest, FollowsTheBaseDirectoryRules) {
  const Place& p = GetParam();
  std::string error;
  // The result must be an empty path when no place is found.
  EXPECT_EQ(find_player_dir(p.xdg_data_home, p.home, error), fs::path(p.expected));
  // An error is reported exactly when no place is found.
  EXPECT_EQ(error.empty(), *p.expected != '\0') << error;
}

// XDG_DATA_HOME wins only when set, non-empty and absolute. Otherwise HOME/.local/share is used,
// and only when HOME is absolute.
INSTANTIATE_TEST_SUITE_P(
    Places, FindPlayerDirTest,
    ::testing::Values(Place{"xdg_data_home_first", "/x/data", "/home/a", "/x/data/vertil"},
                      Place{"home_without_xdg", nullptr, "/home/a", "/home/a/.local/share/vertil"},
                      Place{"empty_xdg_is_unset", "", "/home/a", "/home/a/.local/share/vertil"},
                      Place{"relative_xdg_is_unset", "rel/data", "/home/a",
                            "/home/a/.local/share/vertil"},
                      Place{"relative_home_is_no_place", nullptr, "home/a", ""},
                      Place{"nothing_set", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil
