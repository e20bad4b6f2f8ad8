// A damaged installation: one data file removed, cut short or overwritten
// with junk (tests/damage/damage.h). The game must name a broken picture or effect in its
// load-error box, say nothing about music or the save file, and still reach the menu and play: the
// runner is given a copy of the generated data, one file of it damaged, and a script that starts
// mode A and drops a few pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/damage/damage.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"
#include "tests/screens/dump_reader.h"
#include "tests/screens/play_script.h"

namespace vertil::testing {
namespace {

namespace fs = std::filesystem;

// A working directory with its own copy of the generated data and a save
// file of a player who has unlocked two modes.
class DamagedGame {
 public:
  DamagedGame() : dir_("damage") {
    fs::copy(VERTIL_BINARY_DIR "/data", data(), fs::copy_options::recursive);
    fs::remove(data() / "save.dat");
    SaveRecord record;
    record.set_unlocked_mode_count(2);
    record.set_mode_a(ModeARecord{4, 40, 12000, 3, {}});
    test::write_bytes(data() / "save.dat",
                      std::vector<unsigned char>(record.bytes().begin(), record.bytes().end()));
  }
  fs::path path() const { return dir_.path(); }
  fs::path data() const { return dir_.path() / "data"; }

 private:
  test::TempDir dir_;
};

// Into mode A at difficulty 1, then four drops once the countdown is over.
constexpr long long frames = 460;
constexpr long long drops[] = {150, 220, 290, 360};

std::string play_script() {
  Input input = start_mode_a();
  for (long long at : drops) press(input, at, pad::up);
  return script_text(input);
}

// The runner's report lines; the PNG decoder writes its own complaint about
// a broken file to standard error too, which is not the game's to judge.
std::vector<std::string> reports_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.rfind("libpng ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

int objects_labelled(const Json& scene, const std::string& label) {
  int n = 0;
  for (const Json& object : scene["objects"].array) {
    if (object["label"].string == label) ++n;
  }
  return n;
}

struct DamageCase {
  const char* name;
  const char* file;  // under data/
  Damage how;
  const char* message;  // the one line on standard error, "" for none
};

class DamagedDataTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDataTest, ReportsAsDesignedAndStillPlays) {
  const DamageCase& c = GetParam();
  DamagedGame game;
  damage(game.data() / c.file, c.how);
  if (::testing::Test::HasFatalFailure()) return;

  const RunnerRun run = run_runner(game.path(), play_script(), frames, "--dump-at 100");
  ASSERT_EQ(run.exit_code, 0) << run.errors;

  const std::vector<std::string> expected =
      *c.message == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.message};
  EXPECT_EQ(reports_of(run.errors), expected);

  ASSERT_EQ(run.frames.size(), 2u);
  const Json& menu_and_stage = run.frames[0];
  ASSERT_EQ(scene_count(menu_and_stage), 2u) << "mode A started from the menu";
  EXPECT_EQ(menu_and_stage["scenes"][0]["objects"].array.size(), 3u) << "the menu's three items";

  const Json& last = run.frames[1];
  EXPECT_EQ(last["frame"].number, frames - 1);
  ASSERT_EQ(scene_count(last), 2u) << "still playing";
  const Json& stage = last["scenes"][1];
  EXPECT_EQ(objects_labelled(stage, "player"), 1) << "a piece is in play";
  EXPECT_GE(objects_labelled(stage, "block"), 3) << "the dropped pieces landed";
}

// The box's text is the path as the game names it; the runner prints every
// box other than the start-up question as "CAPTION: TEXT".
const DamageCase damage_cases[] = {
    {"MenuPictureRemoved", "image/menu.png", Damage::removed,
     "GraphLoadError: .\\data\\image\\menu.png"},
    {"MenuPictureTruncated", "image/menu.png", Damage::truncated,
     "GraphLoadError: .\\data\\image\\menu.png"},
    {"MenuPictureGarbled", "image/menu.png", Damage::garbled,
     "GraphLoadError: .\\data\\image\\menu.png"},
    {"StageBackgroundGarbled", "image/aback.png", Damage::garbled,
     "GraphLoadError: .\\data\\image\\aback.png"},
    {"BackgroundPhotoTruncated", "back.jpg", Damage::truncated,
     "GraphLoadError: .\\data\\back.jpg"},
    {"ConfirmEffectRemoved", "sound/kati.wav", Damage::removed,
     "SoundLoadError: .\\data\\sound\\kati.wav"},
    {"CountdownEffectRemoved", "sound/ready.ogg", Damage::removed,
     "SoundLoadError: .\\data\\sound\\ready.ogg"},
    {"StageMusicRemoved", "music/zt-downtown_nightlife.mp3", Damage::removed, ""},
    {"StageMusicTruncated", "music/zt-downtown_nightlife.mp3", Damage::truncated, ""},
    {"StageMusicGarbled", "music/zt-downtown_nightlife.mp3", Damage::garbled, ""},
    {"SaveFileRemoved", "save.dat", Damage::removed, ""},
    {"SaveFileTruncated", "save.dat", Damage::truncated, ""},
    {"SaveFileGarbled", "save.dat", Damage::garbled, ""},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedDataTest, ::testing::ValuesIn(damage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
