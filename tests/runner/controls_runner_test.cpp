// The controls screen played through vertil-headless with keys and pad
// buttons tapped by the input script, and the controls file it leaves; a
// damaged controls file at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/runner/runner_process.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// The menu to the options at frame 2 and 4, their fade-in over by frame 37,
// button 3 at 40: the controls screen from frame 41.
constexpr const char* to_the_controls = "2 1\n3 0\n4 10\n5 0\n40 40\n41 0\n";

std::string run_in(const fs::path& dir, const std::string& script, int frames) {
  std::ofstream(dir / "in.txt") << script;
  const int code = run_runner("--workdir '" + dir.string() + "' --seed 1 --frames " +
                              std::to_string(frames) + " --input '" + (dir / "in.txt").string() +
                              "' >/dev/null 2>'" + (dir / "stderr.txt").string() + "'");
  EXPECT_EQ(code, 0) << read_text(dir / "stderr.txt");
  return read_text(dir / "stderr.txt");
}

const std::string file_head =
    "# Vertil controls. Keys are named by where they sit on a US QWERTY\n"
    "# keyboard, whatever your layout prints on them; pad buttons by number.\n";

TEST(ControlsRunnerTest, RebindSwapCancelAndStore) {
  GameDirectory game;
  const std::string script = std::string(to_the_controls) +
                             // Down to button 1 and bind J there: Z is free.
                             "44 key Down\n46 key Down\n48 key Down\n50 key Down\n"
                             "52 key Return\n54 key J\n"
                             // J now confirms: bind it to button 2, which
                             // gives button 1 the X of button 2.
                             "56 key Down\n58 key J\n60 key J\n"
                             // Escape while waiting keeps what was there.
                             "62 key Return\n64 key Escape\n"
                             // Pad button 7 on button 2: button 7 gets 2.
                             "66 key Return\n68 button 7\n"
                             // Up past the top to Back, and leave.
                             "70 key Up\n72 key Up\n74 key Up\n76 key Up\n78 key Up\n"
                             "80 key Up\n82 key Return\n";
  EXPECT_EQ(run_in(game.path(), script, 90), "");
  EXPECT_EQ(read_text(game.data() / "controls.ini"),
            file_head +
                "[keys]\ndown = Down\nleft = Left\nright = Right\nup = Up\n"
                "button1 = X\nbutton2 = J\nbutton3 = C\nbutton4 = A\nbutton5 = S\n"
                "button6 = D\nbutton7 = Q\nbutton8 = W\nbutton9 = Escape\nbutton10 = Space\n"
                "[pad]\ndown = none\nleft = none\nright = none\nup = none\n"
                "button1 = 1\nbutton2 = 7\nbutton3 = 3\nbutton4 = 4\nbutton5 = 5\n"
                "button6 = 6\nbutton7 = 2\nbutton8 = 8\nbutton9 = 9\nbutton10 = 10\n");
  EXPECT_FALSE(fs::exists(game.save_file())) << "the save file is the options' business";
}

TEST(ControlsRunnerTest, DefaultBringsBackTheDefaultsAndOnlyLeavingStores) {
  GameDirectory game;
  const fs::path file = game.data() / "controls.ini";
  const std::string mine = "[keys]\nbutton1 = J\nup = K\n[pad]\nbutton1 = 12\n";
  std::ofstream(file) << mine;
  // Up past the top to Default and take it, but the run ends in the screen.
  const std::string to_default = std::string(to_the_controls) + "44 key Up\n46 key Up\n48 key J\n";
  EXPECT_EQ(run_in(game.path(), to_default, 56), "");
  EXPECT_EQ(read_text(file), mine) << "not stored before leaving";
  // The same, then Escape leaves and stores. J (button 1 in the file)
  // confirmed Default, so Return must be used after.
  EXPECT_EQ(run_in(game.path(), to_default + "52 key Escape\n", 60), "");
  EXPECT_EQ(read_text(file),
            file_head +
                "[keys]\ndown = Down\nleft = Left\nright = Right\nup = Up\n"
                "button1 = Z\nbutton2 = X\nbutton3 = C\nbutton4 = A\nbutton5 = S\n"
                "button6 = D\nbutton7 = Q\nbutton8 = W\nbutton9 = Escape\nbutton10 = Space\n"
                "[pad]\ndown = none\nleft = none\nright = none\nup = none\n"
                "button1 = 1\nbutton2 = 2\nbutton3 = 3\nbutton4 = 4\nbutton5 = 5\n"
                "button6 = 6\nbutton7 = 7\nbutton8 = 8\nbutton9 = 9\nbutton10 = 10\n");
}

TEST(ControlsRunnerTest, ADamagedFileIsToldOnceAndLeftAsItIs) {
  GameDirectory game;
  const fs::path file = game.data() / "controls.ini";
  const std::string damaged = std::string("[keys]\nbutton1 = Nope\n\xff\xfe\x00\x01\n", 27);
  std::ofstream(file, std::ios::binary) << damaged;
  // The menu and the options, in and out again, with the defaults.
  const std::string told = run_in(game.path(), "2 1\n3 0\n4 10\n5 0\n40 1\n41 0\n42 1\n43 0\n", 60);
  EXPECT_EQ(told,
            "vertil: ./data/controls.ini: line 2: unknown key \"Nope\" for button1, button1 keeps "
            "its default\n"
            "vertil: ./data/controls.ini: line 3: \"\\xff\\xfe\\x00\\x01\" is not NAME = VALUE\n"
            "vertil: the defaults stand for what could not be used\n");
  EXPECT_EQ(read_text(file), damaged);
}

}  // namespace
}  // namespace vertil::testing
