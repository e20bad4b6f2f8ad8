/*
 * Tests Data, which loads the game's resources through a kit; HeadlessKit records each call
 * instead of drawing or playing. DataDirectory builds a throwaway tree of generated PNG, WAV and
 * text files laid out as start_up expects, and WorkingDirectory moves into it because the paths
 * the game uses start with ".\\". The start-up tests check what is registered, which message boxes
 * appear and that a missing file does not stop loading. The remaining tests cover the option bytes
 * that mute sound and music, storing and loading the save file, and where the archive key comes
 * from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/data.h"
#include "platform/headless_kit.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using test::TempDir;
using test::WorkingDirectory;

// cells is how many cells the image registry should report; width and height are picked so the
// picture holds that many, as in count at 320x32 holding 10.
struct ExpectedImage {
  const char* file;   // under data/image/, or data/ for back.jpg's stand-in
  int width, height;  // the picture written for the test
  int cells;
};

// One picture per start-up image, sized to hold a known number of cells.
const std::vector<ExpectedImage>& start_up_images() {
  // There are 41 entries here; with back.jpg that makes the 42 images the start-up tests count.
  static const std::vector<ExpectedImage> images = {
      {"aback", 64, 48, 1},        {"apause", 64, 48, 1},       {"arcade", 224, 96, 3},
      {"arrow", 64, 32, 2},        {"ascore", 64, 48, 1},       {"asetting", 64, 48, 1},
      {"astageinfo", 64, 48, 1},   {"bback", 64, 48, 1},        {"bpause", 64, 48, 1},
      {"bscore", 64, 48, 1},       {"cback", 64, 48, 1},        {"circle32x32", 224, 32, 7},
      {"circle64x64", 448, 64, 7}, {"clock", 32, 32, 1},        {"count", 320, 32, 10},
      {"cpause", 64, 48, 1},       {"cscore", 64, 48, 1},       {"cstageinfo", 64, 48, 1},
      {"cursor", 32, 64, 2},       {"difficulty", 160, 128, 4}, {"exploser1", 96, 48, 2},
      {"exploser2", 96, 96, 1},    {"exploser3", 144, 144, 1},  {"gameclear", 384, 64, 2},
      {"gameover", 64, 48, 1},     {"hiscore", 192, 32, 1},     {"menu", 64, 48, 1},
      {"onoff", 80, 64, 2},        {"option", 64, 48, 1},       {"ready", 64, 48, 1},
      {"ring", 128, 32, 4},        {"square32x32", 224, 32, 7}, {"square32x64", 224, 64, 7},
      {"square64x64", 448, 64, 7}, {"target", 32, 32, 1},       {"title", 64, 48, 1},
      {"tri_up32x32", 224, 32, 7}, {"tri_up32x64", 224, 64, 7}, {"tri_up64x32", 448, 32, 7},
      {"tri_up64x64", 448, 64, 7}, {"controls", 64, 48, 1},
  };
  return images;
}

// Eight files, matching the eight sounds the start-up test expects registered.
const char* const start_up_sounds[] = {"ef_kon.ogg",    "ef_kpon.ogg",   "levelup.ogg",
                                       "ready.ogg",     "exploser1.wav", "exploser2.wav",
                                       "exploser3.wav", "kati.wav"};

// A data directory like the game's, in a fresh temporary directory.
class DataDirectory {
 public:
  // data/music is left empty, yet the start-up test expects four music entries, so those are
  // registered without their files being read here.
  DataDirectory() : dir_("datadir") {
    namespace fs = std::filesystem;
    const fs::path root = dir_.path();
    fs::create_directories(root / "data" / "image");
    fs::create_directories(root / "data" / "sound");
    fs::create_directories(root / "data" / "music");
    fs::create_directories(root / "pxtone");
    // The backdrop is a JPEG in the game; the kit reads any format, so a
    // PNG under that name stands in for it.
    test::write_png(root / "data" / "back.jpg", 64, 48);
    for (const ExpectedImage& image : start_up_images()) {
      test::write_png(root / "data" / "image" / (std::string(image.file) + ".png"), image.width,
                      image.height);
    }
    for (const char* sound : start_up_sounds) test::write_wav(root / "data" / "sound" / sound);
    // A one-byte file under pxtone, which the start-up test expects registered as the tune
    // "stage".
    test::write_text(root / "pxtone" / "stage.pttune", "x");
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// The kit is told, before the "Full Screen?" box, of the very files the
// start-up loads after it, so that it may read them while the box waits.
TEST(DataStartUpTest, TellsTheKitAheadOfTheFilesItLoads) {
  DataDirectory data_dir;
  WorkingDirectory here(data_dir.path());
  HeadlessKit kit;
  Data data(kit);
  ASSERT_EQ(data.start_up(), 0);
  // The kit must be told exactly once, and before loading, for it to read ahead while the box
  // waits.
  ASSERT_EQ(kit.expect_files_calls(), 1);
  const ExpectedFiles& told = kit.expected_files();

  std::vector<std::string> loaded_sounds;
  for (const HeadlessKit::SoundCall& call : kit.sound_calls()) {
    if (call.op == HeadlessKit::SoundOp::load_sound) loaded_sounds.push_back(call.path);
  }
  // Same sounds in the same order as the load calls the kit recorded.
  EXPECT_EQ(told.sounds, loaded_sounds);

  // Each picture told is registered under its file's name, and nothing else is.
  std::vector<std::string> names;
  for (const std::string& path : told.pictures) {
    // The name runs from after the last backslash to the first dot, so ".\\data\\image\\ring.png"
    // gives "ring".
    const std::string file = path.substr(path.rfind('\\') + 1);
    names.push_back(file.substr(0, file.find('.')));
    EXPECT_GT(data.images().cell_count(names.back()), 0) << path;
  }
  // Every registered image must have been told, since the counts match.
  EXPECT_EQ(static_cast<int>(names.size()), data.images().count());
  std::sort(names.begin(), names.end());
  // After sorting, adjacent_find finds any name told twice.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "each told once";
  for (const std::string& first : told.first_pictures) {
    EXPECT_NE(std::find(told.pictures.begin(), told.pictures.end(), first), told.pictures.end())
        << first << " is one of the pictures loaded";
  }
}

TEST(DataStartUpTest, RegistersEveryResourceWithoutAMessage) {
  DataDirectory data_dir;
  WorkingDirectory here(data_dir.path());
  HeadlessKit kit;
  // Answering no keeps the window mode, which windowed() checks below.
  kit.queue_message_box_answer(MessageBoxAnswer::no);
  Data data(kit);
  ASSERT_EQ(data.start_up(), 0);

  ASSERT_EQ(kit.message_boxes().size(), 1U);
  EXPECT_EQ(kit.message_boxes()[0].text, "Full Screen?");
  EXPECT_EQ(kit.message_boxes()[0].caption, "Vertil");
  EXPECT_EQ(kit.message_boxes()[0].buttons, MessageBoxButtons::yes_no);
  EXPECT_TRUE(kit.windowed());
  EXPECT_EQ(kit.window_text(), "Vertil");
  EXPECT_TRUE(kit.initialised());
  // The transparent colour is pure green, taken through the kit's own colour conversion.
  EXPECT_EQ(kit.trans_color(), kit.kit_get_color(0, 255, 0));

  // 41 start-up images plus back.
  EXPECT_EQ(data.images().count(), 42);
  EXPECT_EQ(data.images().cell_count("back"), 1);
  EXPECT_EQ(data.images().cell_width("back", 0), 64);
  for (const ExpectedImage& image : start_up_images()) {
    EXPECT_EQ(data.images().cell_count(image.file), image.cells) << image.file;
  }
  // Looking up names must not add entries, so the count is still 42 after all those lookups.
  EXPECT_EQ(data.images().count(), 42) << "the lookups above found every name";
  EXPECT_EQ(data.images().cell_width("exploser3", 0), 144);
  EXPECT_EQ(data.images().cell_height("square32x64", 6), 64);

  EXPECT_EQ(data.sounds().count(), 8);
  for (const char* sound :
       {"ef_kon", "ef_kpon", "levelup", "ready", "exploser1", "exploser2", "exploser3", "kati"}) {
    EXPECT_GT(data.sounds().handle(sound), 0) << sound;
  }
  EXPECT_EQ(data.musics().count(), 4);
  EXPECT_EQ(data.musics().path("zt-downtown_nightlife"),
            ".\\data\\music\\zt-downtown_nightlife.mp3");
  EXPECT_EQ(data.musics().path("zt-sci-fi2"), ".\\data\\music\\zt-sci-fi2.mp3");
  EXPECT_EQ(data.tunes().count(), 1);
  EXPECT_EQ(data.tunes().path("stage"), "pxtone\\stage.pttune");

  EXPECT_EQ(data.fonts().count(), 3);
  ASSERT_NE(data.fonts().find_font("12e"), nullptr);
  EXPECT_EQ(data.fonts().find_font("12")->type(), 2);
  EXPECT_EQ(data.fonts().find_font("12e")->type(), 3);
  EXPECT_EQ(data.fonts().find_font("12e")->size(), 12);
  EXPECT_EQ(data.fonts().find_font("24")->size(), 24);
  EXPECT_EQ(data.fonts().find_font("12")->face(), "");
  EXPECT_EQ(data.fonts().find_font("12")->thickness(), -1);

  EXPECT_EQ(data.colors().count(), 6);
  EXPECT_EQ(data.colors().value("amode1"), kit.kit_get_color(207, 143, 79));
  EXPECT_EQ(data.colors().value("bmode3"), kit.kit_get_color(127, 159, 191));

  // Nine blocks; the shape bag holds nine and the colour bag seven.
  ASSERT_EQ(data.blocks().size(), 9);
  EXPECT_EQ(data.blocks().at(0).name(), "square32x32");
  EXPECT_EQ(data.blocks().at(3).shape(), 1);
  EXPECT_EQ(data.blocks().at(8).name(), "tri_up64x64");
  EXPECT_EQ(data.blocks().at(8).shape(), 7);
  EXPECT_EQ(data.color_bag().size(), 7);
  EXPECT_EQ(data.shape_bag().size(), 9);

  // shut_down returns 0 and leaves the kit no longer initialised.
  EXPECT_EQ(data.shut_down(), 0);
  EXPECT_FALSE(kit.initialised());
}

TEST(DataStartUpTest, AMissingImageShowsOneBoxWithItsPathAndStartUpGoesOn) {
  DataDirectory data_dir;
  // One image and one sound are removed so that both error boxes show; answering yes below leaves
  // the window mode.
  std::filesystem::remove(data_dir.path() / "data" / "image" / "ring.png");
  std::filesystem::remove(data_dir.path() / "data" / "sound" / "kati.wav");
  WorkingDirectory here(data_dir.path());
  HeadlessKit kit;
  kit.queue_message_box_answer(MessageBoxAnswer::yes);
  Data data(kit);
  ASSERT_EQ(data.start_up(), 0);
  EXPECT_FALSE(kit.windowed());
  // Boxes come in load order: the full-screen question, then the image error, then the sound
  // error.
  ASSERT_EQ(kit.message_boxes().size(), 3U);
  EXPECT_EQ(kit.message_boxes()[1].caption, "GraphLoadError");
  EXPECT_EQ(kit.message_boxes()[1].text, ".\\data\\image\\ring.png");
  EXPECT_EQ(kit.message_boxes()[2].caption, "SoundLoadError");
  EXPECT_EQ(kit.message_boxes()[2].text, ".\\data\\sound\\kati.wav");
  // The missing image still counts, with 0 cells, while the missing sound is not counted, leaving
  // 7.
  EXPECT_EQ(data.images().count(), 42);
  EXPECT_EQ(data.images().cell_count("ring"), 0);
  EXPECT_EQ(data.sounds().count(), 7);
  EXPECT_EQ(data.fonts().count(), 3) << "loading went on after the failures";
  data.shut_down();
}

TEST(DataTest, OptionBytesGateSoundAndMusic) {
  TempDir dir("options");
  test::write_wav(dir.file("kati.wav"));
  test::write_text(dir.file("tune.mp3"), "x");
  HeadlessKit kit;
  Data data(kit);
  data.sounds().load_file(dir.file("kati.wav"));
  data.musics().load_file(dir.file("tune.mp3"));
  // The records are cleared after loading, so only the play calls below are counted.
  kit.clear_records();

  data.save_record().set_sound_off(true);
  data.save_record().set_music_off(true);
  data.play_sound_if_on("kati", 1);
  data.play_music_if_on("tune", 3);
  EXPECT_TRUE(kit.sound_calls().empty());

  // Any non-zero byte means off, not just 1.
  data.save_record().bytes()[1] = 0x80;
  data.play_sound_if_on("kati", 1);
  EXPECT_TRUE(kit.sound_calls().empty());

  data.save_record().set_sound_off(false);
  data.save_record().set_music_off(false);
  data.play_sound_if_on("kati", 1);
  data.play_music_if_on("tune", 3);
  ASSERT_EQ(kit.sound_calls().size(), 2U);
  EXPECT_EQ(kit.sound_calls()[0].op, HeadlessKit::SoundOp::play_sound);
  EXPECT_EQ(kit.sound_calls()[1].op, HeadlessKit::SoundOp::play_music);
  EXPECT_EQ(kit.music_path(), dir.file("tune.mp3"));
}

// The kit's fixed local time becomes the save stamp; store_save returns 1 on success and load_save
// 0 when there is no file yet.
TEST(DataTest, StoreStampsTheLocalTimeAndLoadReadsItBack) {
  TempDir dir("datasave");
  std::filesystem::create_directories(dir.path() / "data");
  WorkingDirectory here(dir.path());
  HeadlessKit kit;
  kit.set_local_time(LocalTime{2024, 6, 4, 11, 18, 30, 5, 250});
  Data data(kit);
  EXPECT_EQ(data.load_save(), 0) << "no save file yet";
  data.save_record().set_unlocked_mode_count(2);
  data.save_record().bytes()[2] = 0x77;
  ASSERT_EQ(data.store_save(), 1);
  EXPECT_EQ(data.save_record().last_save().year, 2024);

  // A second Data reads the file back and must see the same bytes and the stamp's minute and
  // milliseconds.
  Data other(kit);
  ASSERT_EQ(other.load_save(), 1);
  EXPECT_EQ(other.save_record().bytes(), data.save_record().bytes());
  EXPECT_EQ(other.save_record().last_save().minute, 30);
  EXPECT_EQ(other.save_record().last_save().milliseconds, 250);
  EXPECT_EQ(other.save_record().bytes()[2], 0x77);
}

// With no data directory, the store fails with 0 and no message box, and the load resets the
// unlocked mode count from 3 to 0.
TEST(DataTest, WithoutADataDirectoryStoresFailQuietlyAndLoadsResetTheRecord) {
  TempDir dir("nodata");
  WorkingDirectory here(dir.path());
  HeadlessKit kit;
  Data data(kit);
  data.save_record().set_unlocked_mode_count(3);
  EXPECT_EQ(data.store_save(), 0);
  EXPECT_TRUE(kit.message_boxes().empty());
  EXPECT_EQ(data.load_save(), 0);
  EXPECT_EQ(data.save_record().unlocked_mode_count(), 0);
}

}  // namespace
}  // namespace vertil

namespace vertil {
namespace {

// The packed-archive key is a setting, not a constant of the program.
TEST(DataStartUpTest, ArchiveKeyComesFromTheEnvironmentWithAFixedDefault) {
  // Each call sets or unsets the variable before building the kit and Data; the last call unsets
  // it, so no other test in the process inherits it.
  test::TempDir dir("archive-key");
  test::WorkingDirectory cwd(dir.path());
  const auto start_with = [](const char* key) {
    if (key == nullptr) {
      unsetenv("VERTIL_ARCHIVE_KEY");
    } else {
      setenv("VERTIL_ARCHIVE_KEY", key, 1);
    }
    HeadlessKit kit;
    Data data(kit);
    // The result is ignored: the directory holds no data, and only the key handed to the kit is
    // checked.
    data.start_up();
    return kit.archive_key();
  };
  EXPECT_EQ(start_with("packed-by-us-2026"), "packed-by-us-2026");
  // An empty value falls back to the same default as an unset one.
  EXPECT_EQ(start_with(""), "vertil-data-pack-1");
  EXPECT_EQ(start_with(nullptr), "vertil-data-pack-1");
}

}  // namespace
}  // namespace vertil
