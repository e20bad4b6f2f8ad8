/*
 * Checks sound and music registration by base name. Sounds loads each file through a HeadlessKit
 * and keeps the kit handle, while Musics only records the path and never opens the file.
 * count_loads tallies the load_sound calls the kit recorded, so a repeated load that still reaches
 * the kit can be told from one that is skipped.
 */
#include <gtest/gtest.h>

#include "platform/headless_kit.h"
#include "resources/musics.h"
#include "resources/sounds.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using test::TempDir;
using test::write_wav;

int count_loads(const HeadlessKit& kit) {
  int n = 0;
  // The comparison gives a bool that adds as 0 or 1.
  for (const auto& call : kit.sound_calls()) n += call.op == HeadlessKit::SoundOp::load_sound;
  return n;
}

// The path is joined with backslashes, yet the base name is still kati. A second load reaches the
// kit again, but the first handle stays registered.
TEST(SoundsTest, LoadFileRegistersTheBaseNameAndKeepsTheFirstHandle) {
  TempDir dir("sounds");
  std::filesystem::create_directories(dir.path() / "data" / "sound");
  write_wav(dir.path() / "data" / "sound" / "kati.wav");
  const std::string path = dir.path().string() + "\\data\\sound\\kati.wav";
  HeadlessKit kit;
  Sounds sounds(kit);
  EXPECT_EQ(sounds.load_file(path), 0);
  const int first = sounds.handle("kati");
  EXPECT_GT(first, 0);
  EXPECT_EQ(sounds.load_file(path), 0);
  EXPECT_EQ(count_loads(kit), 2) << "the second load still asks the kit";
  EXPECT_EQ(sounds.handle("kati"), first);
  EXPECT_EQ(sounds.count(), 1);
  EXPECT_TRUE(kit.message_boxes().empty());
}

// A failed single-file load shows one box and returns 0 but registers nothing. The later lookup
// returns 0, not -1, and inserts the name.
TEST(SoundsTest, UnloadableFileShowsABoxAndStaysUnregistered) {
  TempDir dir("badsound");
  const std::string path = dir.file("missing.ogg");
  HeadlessKit kit;
  Sounds sounds(kit);
  EXPECT_EQ(sounds.load_file(path), 0);
  ASSERT_EQ(kit.message_boxes().size(), 1U);
  EXPECT_EQ(kit.message_boxes()[0].text, path);
  EXPECT_EQ(kit.message_boxes()[0].caption, "SoundLoadError");
  EXPECT_EQ(sounds.count(), 0);
  EXPECT_EQ(sounds.handle("missing"), 0);
  EXPECT_EQ(sounds.count(), 1) << "the lookup inserted the name";
}

TEST(SoundsTest, DirectoryOfOneWavAndTwoOggsGivesThreeAndFilesLoadedZero) {
  TempDir dir("sounddir");
  write_wav(dir.file("kati.wav"));
  write_wav(dir.file("ef_kon.ogg"));
  write_wav(dir.file("ef_kpon.ogg"));
  HeadlessKit kit;
  Sounds sounds(kit);
  EXPECT_EQ(sounds.load_directory(dir.path().string()), 3);
  // The last pattern, "*.mp3", matched nothing and reset the counter.
  EXPECT_EQ(sounds.files_loaded(), 0);
  EXPECT_GT(sounds.handle("ef_kon"), 0);
  EXPECT_GT(sounds.handle("ef_kpon"), 0);
  EXPECT_GT(sounds.handle("kati"), 0);
  for (const auto& call : kit.sound_calls()) {
    if (call.op == HeadlessKit::SoundOp::load_sound) {
      // Each load path starts with the directory followed by a backslash.
      EXPECT_EQ(call.path.rfind(dir.path().string() + "\\", 0), 0U) << call.path;
    }
  }
}

// Within a pattern load, a file the kit cannot open is still counted and registered, with handle
// -1 and no box. A pattern that matches nothing returns -1 and resets files_loaded to 0.
TEST(SoundsTest, LoadPatternCountsFilesAndRegistersFailuresWithoutABox) {
  TempDir dir("soundpattern");
  write_wav(dir.file("a.ogg"));
  write_wav(dir.file("b.ogg"));
  // A file the kit cannot open: a broken link.
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("broken.ogg"));
  HeadlessKit kit;
  Sounds sounds(kit);
  EXPECT_EQ(sounds.load_pattern(dir.path().string(), "*.ogg"), 0);
  EXPECT_EQ(sounds.files_loaded(), 3);
  EXPECT_EQ(sounds.count(), 3);
  EXPECT_EQ(sounds.handle("broken"), -1);
  EXPECT_TRUE(kit.message_boxes().empty());
  EXPECT_EQ(sounds.load_pattern(dir.path().string(), "*.wav"), -1);
  EXPECT_EQ(sounds.files_loaded(), 0);
}

// The first path registered for a name stays. path() of an unknown name returns empty and inserts
// that name, bringing count to 2.
TEST(MusicsTest, PathsAreRegisteredUnchangedAndNeverOpened) {
  HeadlessKit kit;
  Musics musics;
  EXPECT_EQ(musics.load_file(".\\data\\music\\zt-tranx.mp3"), 0);
  EXPECT_EQ(musics.path("zt-tranx"), ".\\data\\music\\zt-tranx.mp3");
  musics.load_file(".\\elsewhere\\zt-tranx.mp3");
  EXPECT_EQ(musics.path("zt-tranx"), ".\\data\\music\\zt-tranx.mp3");
  EXPECT_EQ(musics.path("unknown"), "");
  EXPECT_EQ(musics.count(), 2);
}

TEST(MusicsTest, LoadDirectoryRegistersMidiAndMp3ByPathRule) {
  TempDir dir("music");
  test::write_text(dir.file("one.mp3"), "x");
  test::write_text(dir.file("two.mid"), "x");
  test::write_text(dir.file("three.ogg"), "x");
  Musics musics;
  EXPECT_EQ(musics.load_directory(dir.path().string()), 2);
  EXPECT_EQ(musics.path("one"), dir.path().string() + "\\one.mp3");
  EXPECT_EQ(musics.path("two"), dir.path().string() + "\\two.mid");
  EXPECT_EQ(musics.load_pattern(dir.file("none"), "*.mp3"), -1);
}

}  // namespace
}  // namespace vertil
