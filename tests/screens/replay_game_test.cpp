// Replays in the game itself: a game played from the menu is kept and plays
// back to its result; watching the best game from the menu (button 3) shows
// it with its tag, leaves on button 9 and changes nothing: not the save
// file, not the replays, not the random state or the bags the next game
// draws its pieces from. A best replay that is not the saved record's is
// not played. Without a best game the mode's demo (data/demos/) is watched
// the same way; a demo is never taken for the player's record.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/menu_scene.h"
#include "game/screens/replay_files.h"
#include "game/screens/replay_games.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// What the next game's pieces are drawn from.
struct PieceSource {
  std::uint64_t random = 0;
  Randbox::State colours;
  Randbox::State shapes;
  bool operator==(const PieceSource&) const = default;
};

class ReplayGameTest : public ScreenTest {
 protected:
  PieceSource piece_source() {
    return {kit_.kit_get_rand_state(), data_.color_bag().state(), data_.shape_bag().state()};
  }

  // Plays mode A from the menu (difficulty 1), dropping a piece every 12
  // frames until the game is over, and leaves the end screen; once the menu
  // is back and idle, `on_menu` is called in every later frame with the
  // input to add to. Frames in which "REPLAY" was drawn are counted. With
  // `play_first` false no game is played: `on_menu` is called from the
  // first frame the menu is idle.
  void play_then(long long frames, const std::function<void(long long, Loop&, Input&)>& on_menu,
                 bool play_first = true) {
    Input input;
    if (play_first) {
      press(input, 2, pad::button1);
      press(input, 5, pad::button1);
    }
    bool played = !play_first;
    bool idle = false;
    run(frames, input, [&](long long frame, Loop& menu) {
      for (const auto& call : kit_.draw_calls()) {
        if (call.op == HeadlessKit::DrawOp::text && call.text == "REPLAY") {
          tagged_frames.push_back(frame);
          break;
        }
      }
      kit_.clear_records();
      const int scenes = depth(menu);
      const bool watching = data_.game_session().running && data_.game_session().watching;
      if (!played && scenes == 2 && innermost(menu).get_int("ready") == 0 && frame % 12 == 0) {
        press(input, frame + 1, pad::up);
      }
      if (!played && scenes == 3 && frame % 8 == 0) press(input, frame + 1, pad::button1);
      if (scenes == 1 && data_.game_session().ended && !watching) played = true;
      if (played && scenes == 1 && menu.get_int("fade") == 0) idle = true;
      if (idle && on_menu) on_menu(frame, menu, input);
    });
  }

  // Once the menu is idle (after a game when `play_first`), presses button
  // 3 on the play item, watches 150 frames of what it shows, leaves with
  // button 9, and checks that the replay showed with its tag, that button 9
  // left it at once and that nothing changed: the save file, the replays
  // and the pieces the next game gets.
  void watch_and_leave(bool play_first) {
    root(menu_scene);
    std::vector<unsigned char> save_before;
    std::vector<unsigned char> last_before;
    PieceSource source_before;
    long long asked = -1, watching_from = -1, left_by = -1, back_at = -1;
    play_then(
        5000,
        [&](long long frame, Loop& menu, Input& input) {
          const bool watching = data_.game_session().running && data_.game_session().watching;
          if (asked < 0) {
            save_before = saved_bytes();
            last_before = test::read_bytes(replay_file("last"));
            source_before = piece_source();
            asked = frame;
            press(input, frame + 1, pad::button3);
          } else if (watching && watching_from < 0) {
            watching_from = frame;
          } else if (watching && frame == watching_from + 150) {
            left_by = frame + 1;
            press(input, left_by, pad::button9);
          } else if (left_by >= 0 && back_at < 0 && depth(menu) == 1) {
            back_at = frame;
          }
        },
        play_first);
    ASSERT_GT(watching_from, asked) << "button 3 started the replay";
    EXPECT_LE(watching_from, asked + 40) << "after the menu's fade";
    ASSERT_GT(back_at, 0) << "button 9 left it";
    EXPECT_EQ(back_at, left_by + 1) << "at once";
    ASSERT_FALSE(tagged_frames.empty());
    EXPECT_EQ(tagged_frames.front(), watching_from);
    EXPECT_EQ(tagged_frames.back(), left_by);
    EXPECT_EQ(saved_bytes(), save_before);
    EXPECT_EQ(test::read_bytes(replay_file("last")), last_before);
    EXPECT_EQ(piece_source(), source_before) << "the next game gets the pieces it would have";
  }

  fs::path replay_file(const char* kind) const {
    return game_.data() / "replays" / (std::string(kind) + "-a.replay");
  }

  std::vector<long long> tagged_frames;
};

TEST_F(ReplayGameTest, APlayedGameIsKeptAndPlaysBackToItsResult) {
  root(menu_scene);
  bool back = false;
  play_then(4000, [&](long long, Loop&, Input&) { back = true; });
  ASSERT_TRUE(back) << "the game ended and the menu came back";
  EXPECT_TRUE(tagged_frames.empty()) << "no tag on a game played";
  Replay last;
  std::string why;
  ASSERT_EQ(load_replay(last_replay_path(0), last, why), ReplayLoad::loaded) << why;
  EXPECT_EQ(last.result.ending, GameEnding::game_over);
  EXPECT_EQ(last.difficulty, 1);
  Replay best;
  ASSERT_TRUE(load_best_replay(data_.save_record(), 0, best)) << "a first game is a best";
  EXPECT_TRUE(best.result.same_as(last.result));
  EXPECT_EQ(data_.save_record().mode_a().score, last.result.score);

  // Played again by another hub on a host of its own (this kit's window is
  // closed), from whatever state that hub is in.
  HeadlessKit kit;
  kit.set_recording(false);
  Data data(kit);
  ASSERT_EQ(data.start_up(), 0);
  kit.kit_seed_rand(999);
  data.color_bag().next();
  const PieceSource before{kit.kit_get_rand_state(), data.color_bag().state(),
                           data.shape_bag().state()};
  const std::vector<unsigned char> save_before = saved_bytes();
  Loop host(&data, nullptr, nullptr);
  const ReplayOutcome outcome = play_replay(host, best, ReplayPlayer::Audience::machine);
  EXPECT_TRUE(outcome.played);
  EXPECT_TRUE(outcome.result.same_as(best.result)) << describe_result(outcome.result);
  EXPECT_TRUE(replay_reproduced(best, outcome));
  const PieceSource after{kit.kit_get_rand_state(), data.color_bag().state(),
                          data.shape_bag().state()};
  EXPECT_EQ(after, before);
  EXPECT_EQ(saved_bytes(), save_before);
  EXPECT_FALSE(data.game_session().running);
  data.shut_down();
}

TEST_F(ReplayGameTest, WatchingTheBestGameShowsItLeavesOnButtonNineAndChangesNothing) {
  watch_and_leave(true);
}

TEST_F(ReplayGameTest, WithoutABestGameTheDemoShowsTheSameWayAndChangesNothing) {
  Replay demo;
  ASSERT_TRUE(load_demo_replay(0, demo)) << "the build made data/demos/demo-a.replay";
  watch_and_leave(false);
  EXPECT_FALSE(fs::exists(game_.data() / "replays")) << "nothing recorded";
}

TEST_F(ReplayGameTest, ABestReplayThatIsNotTheSavedRecordsIsNotPlayed) {
  // No demo to fall back on either (that case is the table's below).
  fs::remove(game_.data() / "demos");
  root(menu_scene);
  long long asked = -1;
  int note = 0;
  bool started = false;
  play_then(3000, [&](long long frame, Loop& menu, Input& input) {
    if (asked < 0) {
      // Another record now holds mode A's place in the save file.
      SaveRecord other = data_.save_record();
      other.set_mode_a({9, 99, 99999, 2, {}});
      write_save(other);
      data_.load_save();
      asked = frame;
      press(input, frame + 1, pad::button3);
      return;
    }
    if (frame == asked + 2) note = menu.get_int("replay_note");
    if (depth(menu) > 1 || menu.get_int("fade") != 0) started = true;
  });
  ASSERT_GT(asked, 0);
  EXPECT_GT(note, 0) << "a short note instead";
  EXPECT_FALSE(started);
}

// What button 3 shows, by the files there: the best replay when it is the
// saved record's, else the demo when it is a plain game of the mode, else
// nothing (the note).
enum class BestFile { none, of_the_record, stale };
enum class DemoFile { none, plain, naming_a_record, of_another_mode, damaged };
enum class Shown { nothing, best, demo };

struct WatchedCase {
  const char* name;
  BestFile best;
  DemoFile demo;
  Shown shown;
};

void PrintTo(const WatchedCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr std::int32_t best_level = 22;
constexpr std::int32_t demo_level = 11;

// A short game of the mode with a result of its own, naming no record.
Replay short_game(int mode, std::int32_t level) {
  Replay r;
  r.mode = mode;
  r.difficulty = 1;
  r.colour_bag = {{0, 1, 2, 3, 4, 5, 6}, 0};
  r.shape_bag = {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 0};
  r.result = {GameEnding::game_over, 10, level, 4 * level, 100 * level, 0, 0.0};
  r.runs = {{0, 10}};
  return r;
}

class WatchedReplayTest : public ReplayGameTest,
                          public ::testing::WithParamInterface<WatchedCase> {};

TEST_P(WatchedReplayTest, TheBestGameElseTheDemo) {
  const WatchedCase& c = GetParam();
  // The demos of this test in place of the shipped ones.
  const fs::path demos = game_.data() / "demos";
  fs::remove(demos);
  fs::create_directories(demos);
  const fs::path demo_file = demos / "demo-a.replay";
  Replay demo = short_game(0, demo_level);
  switch (c.demo) {
    case DemoFile::none:
      break;
    case DemoFile::plain:
      test::write_text(demo_file, encode_replay(demo));
      break;
    case DemoFile::naming_a_record: {
      // As a best replay of a record it would stand for: refused all the same.
      SaveRecord named;
      named.set_mode_a({demo.result.level, demo.result.block, demo.result.score, 0, {}});
      demo.record.assign(named.bytes().begin() + SaveRecord::mode_a_at,
                         named.bytes().begin() + SaveRecord::mode_a_at + SaveRecord::mode_a_size);
      test::write_text(demo_file, encode_replay(demo));
      break;
    }
    case DemoFile::of_another_mode:
      test::write_text(demo_file, encode_replay(short_game(1, demo_level)));
      break;
    case DemoFile::damaged:
      test::write_text(demo_file, encode_replay(demo).substr(0, 100));
      break;
  }
  if (c.best != BestFile::none) {
    Replay best = short_game(0, best_level);
    SaveRecord save;
    save.set_mode_a({best_level, best.result.block, best.result.score, 0, {}});
    best.record.assign(save.bytes().begin() + SaveRecord::mode_a_at,
                       save.bytes().begin() + SaveRecord::mode_a_at + SaveRecord::mode_a_size);
    fs::create_directories(game_.data() / "replays");
    test::write_text(replay_file("best"), encode_replay(best));
    if (c.best == BestFile::stale) save.set_mode_a({9, 99, 99999, 2, {}});
    write_save(save);
    data_.load_save();
  }

  Replay shown;
  const bool any = load_watched_replay(data_.save_record(), 0, shown);
  EXPECT_EQ(any, c.shown != Shown::nothing);
  if (c.shown == Shown::best) {
    EXPECT_EQ(shown.result.level, best_level);
    EXPECT_FALSE(shown.record.empty());
  }
  if (c.shown == Shown::demo) {
    EXPECT_EQ(shown.result.level, demo_level);
    EXPECT_TRUE(shown.record.empty()) << "a demo names no record";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WatchedReplayTest,
    ::testing::Values(
        WatchedCase{"NoBestAPlainDemo", BestFile::none, DemoFile::plain, Shown::demo},
        WatchedCase{"TheRecordsBestBeforeTheDemo", BestFile::of_the_record, DemoFile::plain,
                    Shown::best},
        WatchedCase{"TheRecordsBestWithoutADemo", BestFile::of_the_record, DemoFile::none,
                    Shown::best},
        WatchedCase{"AStaleBestGivesWayToTheDemo", BestFile::stale, DemoFile::plain, Shown::demo},
        WatchedCase{"ADemoNamingARecordIsRefused", BestFile::none, DemoFile::naming_a_record,
                    Shown::nothing},
        WatchedCase{"ADemoOfAnotherModeIsRefused", BestFile::none, DemoFile::of_another_mode,
                    Shown::nothing},
        WatchedCase{"ADamagedDemoIsRefused", BestFile::none, DemoFile::damaged, Shown::nothing},
        WatchedCase{"NeitherIsNothing", BestFile::stale, DemoFile::none, Shown::nothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
