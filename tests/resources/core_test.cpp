/*
 * Tests Core over a HeadlessKit, whose recorded calls show what Core asked of the platform. The
 * tests cover the screen size, the core.log text log, playing sounds and music by their registered
 * names, and message boxes. The log tests run inside a temporary directory through
 * WorkingDirectory, because write_log and clear_log use the relative name core.log.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_kit.h"
#include "resources/core.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using test::TempDir;
using test::WorkingDirectory;

// Reads the file as raw bytes, so line ends compare exactly.
std::string read_text(const std::filesystem::path& path) {
  const auto bytes = test::read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(CoreTest, AFreshHubHasTheLogicalScreenSize) {
  HeadlessKit kit;
  Core core(kit);
  EXPECT_EQ(core.screen_width(), 640.0);
  EXPECT_EQ(core.screen_height(), 480.0);
  core.set_screen_size(320.5, 200.25);
  EXPECT_EQ(core.screen_width(), 320.5);
  EXPECT_EQ(core.screen_height(), 200.25);
}

TEST(CoreLogTest, AppendsLinesInOrderWithTheFixedTimeText) {
  TempDir dir("log");
  WorkingDirectory here(dir.path());
  // A line written beforehand shows that write_log appends rather than truncates.
  test::write_text("core.log", "earlier line\n");
  HeadlessKit kit;
  Core core(kit);
  EXPECT_EQ(core.write_log("init", "hub ready"), 0);
  EXPECT_EQ(core.write_log("sound", "kati 100%"), 0);
  // Each line is the time text, then the tag in brackets followed by two tabs, then " : " and the
  // message.
  EXPECT_EQ(read_text("core.log"),
            "earlier line\n"
            "21:45:36 [init\t\t] : hub ready\n"
            "21:45:36 [sound\t\t] : kati 100%\n");
  EXPECT_EQ(core.clear_log(), 0);
  EXPECT_FALSE(std::filesystem::exists("core.log"));
  // Once the file is gone, clear_log returns non-zero.
  EXPECT_NE(core.clear_log(), 0) << "nothing left to delete";
  // After clearing, write_log creates the file again, and an empty tag and text still give the
  // full line frame.
  core.write_log("", "");
  EXPECT_EQ(read_text("core.log"), "21:45:36 [\t\t] : \n");
}

TEST(CoreLogTest, AnUnopenableLogDropsTheLineQuietly) {
  TempDir dir("badlog");
  WorkingDirectory here(dir.path());
  std::filesystem::create_directories("core.log");  // a directory cannot be appended to
  HeadlessKit kit;
  Core core(kit);
  // write_log still returns 0 when the file cannot be opened, and the directory is left as it was.
  EXPECT_EQ(core.write_log("tag", "text"), 0);
  EXPECT_TRUE(std::filesystem::is_directory("core.log"));
}

TEST(CoreTest, PlaySoundStartsTheEffectFromItsBeginning) {
  TempDir dir("play");
  test::write_wav(dir.file("kati.wav"));
  HeadlessKit kit;
  Core core(kit);
  core.sounds().load_file(dir.file("kati.wav"));
  // Drops the calls recorded while loading, so only the one from play_sound is counted.
  kit.clear_records();
  core.play_sound("kati", 1);
  ASSERT_EQ(kit.sound_calls().size(), 1U);
  EXPECT_EQ(kit.sound_calls()[0].op, HeadlessKit::SoundOp::play_sound);
  // The sound's name is the file's stem, and the handle must be the one the sound table got when
  // loading.
  EXPECT_EQ(kit.sound_calls()[0].handle, core.sounds().handle("kati"));
  EXPECT_EQ(kit.sound_calls()[0].play_type, 1);
}

TEST(CoreTest, PlaySoundOfAnUnknownNameAddsItWithHandleZeroAndPlaysNothing) {
  HeadlessKit kit;
  Core core(kit);
  core.play_sound("nothing", 1);
  EXPECT_TRUE(kit.sound_calls().empty());
  EXPECT_EQ(core.sounds().count(), 1);
  EXPECT_EQ(core.sounds().handle("nothing"), 0);
}

TEST(CoreTest, PlayMusicHandsTheRegisteredPathToTheKit) {
  TempDir dir("music");
  test::write_text(dir.file("zt-tranx.mp3"), "x");
  HeadlessKit kit;
  Core core(kit);
  core.musics().load_file(dir.file("zt-tranx.mp3"));
  // Play type 3 makes the kit loop the music.
  core.play_music("zt-tranx", 3);
  EXPECT_EQ(kit.music_path(), dir.file("zt-tranx.mp3"));
  EXPECT_TRUE(kit.music_loops());
  // An unknown name hands over an empty path, which only stops the music.
  core.play_music("unknown", 1);
  // Music requests go into the same record list as sound requests, so both play_music calls
  // appear.
  ASSERT_EQ(kit.sound_calls().size(), 2U);
  EXPECT_EQ(kit.sound_calls()[1].path, "");
  EXPECT_EQ(kit.music_path(), "");
}

TEST(CoreTest, ShowMessageFormatsTheWholeTextWithoutCuttingIt) {
  HeadlessKit kit;
  Core core(kit);
  const std::string long_text(1000, 'm');
  // The whole 1002-byte result must arrive, unlike format_text, which keeps only 255 bytes.
  core.show_message("%s=%d", long_text.c_str(), 7);
  ASSERT_EQ(kit.message_boxes().size(), 1U);
  EXPECT_EQ(kit.message_boxes()[0].text, long_text + "=7");
  EXPECT_EQ(kit.message_boxes()[0].caption, "MESSAGE");
  EXPECT_EQ(kit.message_boxes()[0].buttons, MessageBoxButtons::ok);
}

}  // namespace
}  // namespace vertil
