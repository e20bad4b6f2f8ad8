/*
 * Tests native_path, wildcard_match, list_directory and DynamicLibrary. Tables of cases cover the
 * change from backslashes to slashes and the rules of the star and question-mark patterns,
 * including case folding. A fixture fills a temporary directory with four files and one directory
 * whose names each match the patterns differently, and listings are compared with the order the
 * system gives. The library tests open libm.so.6 by name and check symbol lookup, the closed state
 * after a failure, moves and close.
 */
#include "platform/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/kit.h"
#include "test_images.h"

namespace vertil {
namespace {

struct PathCase {
  const char* name;
  const char* input;
  const char* expected;
};

TEST(NativePath, TurnsBackslashesIntoSlashes) {
  const PathCase cases[] = {
      {"data file", ".\\data\\image\\aback.png", "./data/image/aback.png"},
      {"already native", "./data/sound/kati.wav", "./data/sound/kati.wav"},
      {"mixed", "data\\music/zt.mp3", "data/music/zt.mp3"},
      {"trailing separator", "pxtone\\", "pxtone/"},
      {"doubled", "a\\\\b", "a//b"},
      {"empty", "", ""},
  };
  // Each backslash becomes one slash and nothing else changes, so a doubled backslash stays two
  // separators.
  for (const PathCase& c : cases) EXPECT_EQ(native_path(c.input), c.expected) << c.name;
}

struct WildcardCase {
  const char* name;
  const char* pattern;
  const char* file;
  bool matches;
};

// In "*a*b*c" against "xaybzc", the stars must give back characters they took for the literals to
// line up; trailing stars in "a**" match the empty rest.
TEST(WildcardMatch, FollowsStarQuestionMarkAndIgnoresCase) {
  const WildcardCase cases[] = {
      {"star suffix", "*.ogg", "ef_kon.ogg", true},
      {"star suffix other ext", "*.ogg", "ef_kon.wav", false},
      {"case folded", "*.PNG", "aback.png", true},
      {"case folded name", "ABACK.png", "aback.PNG", true},
      {"star alone", "*", "anything.at.all", true},
      {"star matches empty", "a*b", "ab", true},
      {"question one char", "ex?.wav", "ex1.wav", true},
      {"question needs a char", "ex?.wav", "ex.wav", false},
      {"question not two", "ex?.wav", "ex12.wav", false},
      {"inner stars backtrack", "*a*b*c", "xaybzc", true},
      {"backtrack fails", "*a*b*c", "xaybz", false},
      {"suffix needs whole tail", "*.pttune", "song.pttune.bak", false},
      {"literal mismatch", "save.dat", "save.da", false},
      {"empty pattern empty name", "", "", true},
      {"empty pattern", "", "a", false},
      {"trailing stars", "a**", "a", true},
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.file), c.matches) << c.name;
  }
}

class ListDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // b.PNG matches "*.png" only through case folding, and zz.png.ini must not match because the
    // suffix has to be the whole tail. sub.png is a directory whose name matches.
    for (const char* name : {"b.PNG", "a.png", "c.txt", "zz.png.ini"}) {
      std::ofstream(dir_.path() / name) << "x";
    }
    std::filesystem::create_directory(dir_.path() / "sub.png");
  }
  test::TempDir dir_{"list"};
};

TEST_F(ListDirectoryTest, KeepsFileSystemOrderAndMarksDirectories) {
  // The order readdir gives, which the standard directory iterator also uses.
  std::vector<std::string> expected;
  // The expected list comes from the standard iterator, which skips "." and ".."; list_directory
  // must keep this order rather than sort.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (wildcard_match("*.png", name)) expected.push_back(name);
  }
  const std::vector<DirEntry> listed = list_directory(dir_.path().string(), "*.png");
  std::vector<std::string> names;
  for (const DirEntry& e : listed) {
    names.push_back(e.name);
    EXPECT_EQ(e.is_directory, e.name == "sub.png") << e.name;
  }
  EXPECT_EQ(names, expected);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the matches are exactly the two files and the directory.
  EXPECT_EQ(sorted, (std::vector<std::string>{"a.png", "b.PNG", "sub.png"}));
}

TEST_F(ListDirectoryTest, StarDotStarListsEverythingButDotEntries) {
  // "." and ".." both contain a dot, so "*.*" would match them as text; the listing must leave
  // them out and give the five real entries.
  const std::vector<DirEntry> listed = list_directory(dir_.path().string(), "*.*");
  EXPECT_EQ(listed.size(), 5U);
  for (const DirEntry& e : listed) {
    EXPECT_NE(e.name, ".");
    EXPECT_NE(e.name, "..");
  }
}

TEST_F(ListDirectoryTest, AcceptsBackslashesAndTrailingSeparator) {
  // A trailing backslash on a native path must still list the directory; "c.TXT" finds c.txt
  // through case folding.
  std::string windows_style = dir_.path().string() + "\\";
  const std::vector<DirEntry> listed = list_directory(windows_style, "c.TXT");
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_EQ(listed[0].name, "c.txt");
  EXPECT_FALSE(listed[0].is_directory);
}

TEST_F(ListDirectoryTest, EmptyWhenNothingMatchesOrNoDirectory) {
  EXPECT_TRUE(list_directory(dir_.path().string(), "*.ptcop").empty());
  // A directory that does not exist gives an empty list.
  EXPECT_TRUE(list_directory(dir_.file("missing"), "*").empty());
}

TEST(DynamicLibrary, MissingFileStaysClosed) {
  DynamicLibrary library;
  // A failed open leaves the library closed, and lookups on it give null; an empty path fails too.
  EXPECT_FALSE(library.open("/nonexistent/libnothing-here.so"));
  EXPECT_FALSE(library.is_open());
  EXPECT_EQ(library.symbol("anything"), nullptr);
  EXPECT_FALSE(library.open(""));
}

TEST(DynamicLibrary, FindsSymbolsAndMovesOwnership) {
  DynamicLibrary library;
  ASSERT_TRUE(library.open("libm.so.6"));
  EXPECT_NE(library.symbol("cos"), nullptr);
  EXPECT_EQ(library.symbol("no_such_function_in_libm"), nullptr);

  // A move hands the open handle to the target and leaves the source closed. After close, lookups
  // give null.
  DynamicLibrary moved(std::move(library));
  EXPECT_TRUE(moved.is_open());
  EXPECT_FALSE(library.is_open());  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_NE(moved.symbol("sin"), nullptr);

  DynamicLibrary assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.is_open());
  EXPECT_FALSE(moved.is_open());  // NOLINT(bugprone-use-after-move)
  assigned.close();
  EXPECT_FALSE(assigned.is_open());
  EXPECT_EQ(assigned.symbol("cos"), nullptr);
}

}  // namespace
}  // namespace vertil
