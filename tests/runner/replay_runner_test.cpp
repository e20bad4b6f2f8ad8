// Replays through vertil-headless: a scripted game of each mode leaves a
// replay that --verify plays back to its result (exit 0); one pad bit
// changed (its CRC made right) plays differently and is a mismatch (exit 1);
// damaged and foreign files are refused with the reason (exit 2); a beaten
// record leaves a best replay that names it; --replay dumps the very states
// the recorded game went through; button 3 on the menu shows the best game,
// or the mode's shipped demo when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/screens/replay.h"
#include "game/screens/save_record.h"
#include "platform/crc32.h"
#include "tests/screens/dump_reader.h"
#include "tests/screens/play_script.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Command {
  int exit_code = -1;  // -1 when it did not end by itself in time
  std::string out;
  std::string errors;
};

Command run_headless(const fs::path& dir, const std::string& arguments) {
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
  const std::string command = "timeout -s KILL 300 '" + std::string(VERTIL_HEADLESS_PATH) + "' " +
                              arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  Command c;
  const int code = status == -1 ? -1 : (status >> 8) & 0xFF;
  c.exit_code = code == 137 ? -1 : code;
  c.out = read_text(out);
  c.errors = read_text(err);
  return c;
}

// From the menu into a mode: A through the difficulty screen (difficulty
// 1); B and C opened with the unlock chord and chosen with right.
Input start_mode(int mode) {
  if (mode == 0) return start_mode_a();
  Input input;
  const int chord = pad::button5 | pad::button6;
  input[1] = chord;
  for (int i = 0; i < mode; ++i) {
    input[3 + 3 * i] = chord | pad::right;
    input[4 + 3 * i] = chord;
  }
  input[10] = 0;
  press(input, 12, pad::button1);
  return input;
}

// Drops a piece every 12 frames and taps button 2 between the drops: the
// well fills in the middle until the game is over, and the taps then leave
// the end screen (a first best takes two) without doing anything on the
// menu afterwards.
Input whole_game(int mode, long long until) {
  Input input = start_mode(mode);
  for (long long f = 60; f < until; f += 12) {
    press(input, f, pad::up);
    press(input, f + 6, pad::button2);
  }
  return input;
}

// Where two dumped scenes differ, object for object (id, place, angle,
// cell, label) and variable for variable; empty when they do not.
std::string scene_difference(const Json& a, const Json& b) {
  std::ostringstream out;
  if (a["objects"].array.size() != b["objects"].array.size()) {
    out << a["objects"].array.size() << " objects against " << b["objects"].array.size();
    return out.str();
  }
  for (std::size_t i = 0; i < a["objects"].array.size(); ++i) {
    const Json& x = a["objects"][i];
    const Json& y = b["objects"][i];
    for (const char* key : {"id", "x", "y", "angle", "cell"}) {
      if (x[key].number != y[key].number) out << "object " << i << " " << key << "; ";
    }
    if (x["label"].string != y["label"].string) out << "object " << i << " label; ";
  }
  if (a["vars"].object.size() != b["vars"].object.size()) out << "the number of variables; ";
  for (const auto& [name, value] : a["vars"].object) {
    if (value["int"].number != b["vars"][name]["int"].number ||
        value["real"].number != b["vars"][name]["real"].number) {
      out << name << "; ";
    }
  }
  return out.str();
}

constexpr long long game_frames = 5000;

class ReplayRunnerTest : public ::testing::Test {
 protected:
  fs::path replay(const char* kind, int mode) const {
    return game_.data() / "replays" / (std::string(kind) + "-" + char('a' + mode) + ".replay");
  }
  // Plays the mode's scripted game to its end and back to the menu.
  RunnerRun play(int mode, const std::string& dumps = "") {
    return run_runner(game_.path(), script_text(whole_game(mode, game_frames)), game_frames, dumps);
  }
  Command verify(const fs::path& file) {
    return run_headless(
        game_.path(), "--verify '" + file.string() + "' --workdir '" + game_.path().string() + "'");
  }
  Replay read(const fs::path& file) {
    Replay r;
    std::string why;
    EXPECT_EQ(decode_replay(read_text(file), r, why), ReplayRead::read) << why;
    return r;
  }
  GameDirectory game_;
};

TEST_F(ReplayRunnerTest, AGameOfEachModeVerifiesAndOneChangedBitIsAMismatch) {
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    fs::remove_all(game_.data() / "replays");
    fs::remove(game_.save_file());
    const RunnerRun run = play(mode);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const Replay last = read(replay("last", mode));
    EXPECT_EQ(last.mode, mode);
    EXPECT_EQ(last.result.ending, GameEnding::game_over);
    EXPECT_TRUE(last.record.empty());
    EXPECT_EQ(last.difficulty, mode == 0 ? 1 : 0) << "as chosen for A, never chosen for B or C";

    const Command good = verify(replay("last", mode));
    EXPECT_EQ(good.exit_code, 0) << good.out << good.errors;
    const std::string letter(1, static_cast<char>('A' + mode));
    EXPECT_EQ(good.out.rfind("mode " + letter + " difficulty ", 0), 0u) << good.out;
    EXPECT_NE(good.out.find("recorded " + describe_result(last.result) + "; replayed " +
                            describe_result(last.result) + "; verified\n"),
              std::string::npos)
        << good.out;

    // One drop taken out of the middle of the game, the CRC fixed up.
    std::string bytes = read_text(replay("last", mode));
    std::size_t run_at = 0;
    std::uint32_t frame = 0;
    for (std::size_t i = 0; i < last.runs.size(); ++i) {
      if (frame > last.result.frames / 2 && last.runs[i].bits == pad::up) {
        run_at = 216 + 4 * i;
        break;
      }
      frame += last.runs[i].frames;
    }
    ASSERT_NE(run_at, 0u) << "a drop in the second half";
    bytes[run_at] = static_cast<char>(bytes[run_at] ^ pad::up);
    const std::uint32_t crc = crc32_of(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    const fs::path changed = game_.path() / "changed.replay";
    write_text(changed, bytes);
    const Command bad = verify(changed);
    EXPECT_EQ(bad.exit_code, 1) << bad.out << bad.errors;
    EXPECT_NE(bad.out.find("; mismatch\n"), std::string::npos) << bad.out;
  }
}

TEST_F(ReplayRunnerTest, ABeatenRecordLeavesABestReplayNamingItAndAnUnbeatenOneNone) {
  const RunnerRun first = play(0);
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  const std::string saved = read_text(game_.save_file());
  ASSERT_EQ(saved.size(), SaveRecord::size);
  const Replay best = read(replay("best", 0));
  EXPECT_EQ(best.record, std::vector<std::uint8_t>(
                             saved.begin() + SaveRecord::mode_a_at,
                             saved.begin() + SaveRecord::mode_a_at + SaveRecord::mode_a_size));
  SaveRecord record;
  std::copy(saved.begin(), saved.end(), record.bytes().begin());
  EXPECT_EQ(record.mode_a().score, best.result.score);
  EXPECT_EQ(record.mode_a().level, best.result.level);
  const Command verified = verify(replay("best", 0));
  EXPECT_EQ(verified.exit_code, 0) << verified.out << verified.errors;

  // A record out of reach: the game is kept as the last one only, and the
  // best replay stays the one of the record.
  record.set_mode_a({49, 999, 999999, 9, {}});
  write_text(game_.save_file(), std::string(record.bytes().begin(), record.bytes().end()));
  const std::string best_before = read_text(replay("best", 0));
  fs::remove(replay("last", 0));
  const RunnerRun second = play(0);
  ASSERT_EQ(second.exit_code, 0) << second.errors;
  EXPECT_TRUE(fs::exists(replay("last", 0)));
  EXPECT_EQ(read_text(replay("best", 0)), best_before);
}

TEST_F(ReplayRunnerTest, ReplayDumpsAreTheRecordedGamesStates) {
  // Where the mode scene starts, and a frame well into the game.
  std::string at = "--dump-at ";
  for (int f = 30; f <= 70; ++f) at += std::to_string(f) + ",";
  at += "240";
  const RunnerRun recorded = play(0, at);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.errors;
  long long start = -1;
  for (const Json& frame : recorded.frames) {
    if (scene_count(frame) >= 2) {
      start = static_cast<long long>(frame["frame"].number);
      break;
    }
  }
  ASSERT_GT(start, 30);
  // The last frame of the run is always dumped too.
  ASSERT_GE(recorded.frames.size(), 2u);
  const Json& late = recorded.frames[recorded.frames.size() - 2];
  ASSERT_EQ(late["frame"].number, 240);
  ASSERT_EQ(scene_count(late), 2u) << "still playing";

  const fs::path dumps = game_.path() / "replayed.jsonl";
  const Command replayed = run_headless(
      game_.path(), "--replay '" + replay("last", 0).string() + "' --workdir '" +
                        game_.path().string() + "' --dump-at " + std::to_string(240 - start) +
                        " --out '" + dumps.string() + "'");
  ASSERT_EQ(replayed.exit_code, 0) << replayed.errors;
  EXPECT_NE(replayed.errors.find("; verified\n"), std::string::npos) << replayed.errors;
  std::ifstream in(dumps);
  std::string first_line;
  ASSERT_TRUE(std::getline(in, first_line));
  const Json mine = JsonReader::parse(first_line);
  EXPECT_EQ(mine["frame"].number, static_cast<double>(240 - start));
  ASSERT_EQ(scene_count(mine), 2u);
  const Json& a = late["scenes"][1];
  EXPECT_GT(a["objects"].array.size(), 55u) << "walls and a few pieces";
  EXPECT_EQ(scene_difference(a, mine["scenes"][1]), "");
}

// Button 3 on the menu of a fresh directory, or after a game of mode A
// made the best record: what plays is, frame for frame, the demo shipped
// in data/demos/ (a newcomer's case) or the player's best game.
TEST_F(ReplayRunnerTest, ButtonThreeShowsTheBestGameElseTheModesDemo) {
  const struct {
    const char* name;
    bool played_before;
    fs::path shown;
  } cases[] = {{"no best game: the demo", false, game_.data() / "demos" / "demo-a.replay"},
               {"a best game: that game", true, replay("best", 0)}};
  constexpr long long watched_at = 240;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.played_before) {
      ASSERT_EQ(play(0).exit_code, 0);
    }
    ASSERT_TRUE(fs::is_regular_file(c.shown));
    Input input;
    press(input, 3, pad::button3);
    std::string at = "--dump-at ";
    for (int f = 3; f <= 60; ++f) at += std::to_string(f) + ",";
    at += std::to_string(watched_at);
    const RunnerRun watched = run_runner(game_.path(), script_text(input), watched_at + 1, at);
    ASSERT_EQ(watched.exit_code, 0) << watched.errors;
    long long start = -1;
    for (const Json& frame : watched.frames) {
      if (scene_count(frame) >= 2) {
        start = static_cast<long long>(frame["frame"].number);
        break;
      }
    }
    ASSERT_GT(start, 3) << "the replay starts after the menu's fade";
    const Json& late = watched.frames.back();
    ASSERT_EQ(late["frame"].number, watched_at);
    ASSERT_EQ(scene_count(late), 2u) << "still watching";

    const fs::path dumps = game_.path() / "shown.jsonl";
    const Command shown = run_headless(
        game_.path(), "--replay '" + c.shown.string() + "' --workdir '" + game_.path().string() +
                          "' --dump-at " + std::to_string(watched_at - start) + " --out '" +
                          dumps.string() + "'");
    ASSERT_EQ(shown.exit_code, 0) << shown.errors;
    std::ifstream in(dumps);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(scene_difference(late["scenes"][1], JsonReader::parse(line)["scenes"][1]), "");
  }
  EXPECT_NE(read_text(replay("best", 0)), read_text(cases[0].shown)) << "two different games";
}

// A game quit through the pause menu, and one cut off by the runner's last
// frame in the middle of play, verify as well: the first ends by itself
// after its frames, the second is stopped after them as the run was.
TEST_F(ReplayRunnerTest, QuitAndCutOffGamesVerifyToo) {
  Input input = start_mode_a();
  press(input, 150, pad::up);
  input[170] = pad::right;
  input[180] = 0;
  press(input, 200, pad::button9);
  press(input, 230, pad::down);
  press(input, 240, pad::button1);
  const struct {
    const char* name;
    long long frames;
    GameEnding ending;
  } cases[] = {{"quit", 400, GameEnding::quit}, {"cut off", 190, GameEnding::cut_off}};
  for (const auto& c : cases) {
    const RunnerRun run = run_runner(game_.path(), script_text(input), c.frames, "");
    ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.errors;
    const Replay last = read(replay("last", 0));
    EXPECT_EQ(last.result.ending, c.ending) << c.name;
    EXPECT_FALSE(fs::exists(replay("best", 0))) << c.name << ": nothing was recorded";
    const Command verified = verify(replay("last", 0));
    EXPECT_EQ(verified.exit_code, 0) << c.name << ": " << verified.out << verified.errors;
  }
}

// With data/replays taken by a plain file no replay can be stored: the game
// goes on, the save file gets its record as before, and the failure (of the
// last and of the best replay) is told once.
TEST_F(ReplayRunnerTest, AReplayThatCannotBeStoredLosesNothingElse) {
  write_text(game_.data() / "replays", "not a directory");
  const RunnerRun run = play(0);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const std::string saved = read_text(game_.save_file());
  ASSERT_EQ(saved.size(), SaveRecord::size);
  SaveRecord record;
  std::copy(saved.begin(), saved.end(), record.bytes().begin());
  EXPECT_EQ(record.mode_a().level, 1) << "the game's record is there";
  EXPECT_EQ(read_text(game_.data() / "replays"), "not a directory");
  const std::string told = "cannot store the replay";
  const std::size_t first = run.errors.find(told);
  EXPECT_NE(first, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find(told, first + 1), std::string::npos) << "told once: " << run.errors;
  EXPECT_NE(read_text(game_.path() / "core.log").find(told), std::string::npos);
}

struct RefusedCase {
  const char* name;
  std::string (*make)(const std::string& good);
  const char* says;
};

const RefusedCase refused_cases[] = {
    {"missing", nullptr, "no such file"},
    {"empty", [](const std::string&) { return std::string(); }, "not a replay"},
    {"a save file", [](const std::string&) { return std::string(112, '\0'); }, "not a replay"},
    {"truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "CRC-32"},
    {"header only", [](const std::string& g) { return g.substr(0, 100); }, "cut short"},
    {"one byte changed",
     [](const std::string& g) {
       std::string b = g;
       b[20] = static_cast<char>(b[20] ^ 0x40);
       return b;
     },
     "CRC-32"},
};

TEST_F(ReplayRunnerTest, DamagedAndMissingFilesAreRefusedWithTheirReason) {
  const RunnerRun run = play(1);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const std::string good = read_text(replay("last", 1));
  for (const RefusedCase& c : refused_cases) {
    const fs::path file = game_.path() / "bad.replay";
    fs::remove(file);
    if (c.make != nullptr) write_text(file, c.make(good));
    const Command result = verify(file);
    EXPECT_EQ(result.exit_code, 2) << c.name << ": " << result.out << result.errors;
    EXPECT_NE(result.errors.find(c.says), std::string::npos) << c.name << ": " << result.errors;
    EXPECT_TRUE(result.out.empty()) << c.name;
  }
  const Command directory = verify(game_.data());
  EXPECT_EQ(directory.exit_code, 2);
  EXPECT_NE(directory.errors.find("not a regular file"), std::string::npos) << directory.errors;
}

}  // namespace
}  // namespace vertil::testing
