// Playing a game ahead on a copy of its scene: the copy goes exactly where
// the game goes when given the same pad bits, and making and stepping copies
// leaves the running game exactly as it would have been without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/screens/menu_scene.h"
#include "runner/play_ahead.h"
#include "runner/state_dump.h"
#include "tests/screens/play_script.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// What the rules act on, in full precision: the totals of the game and
// every landed block and piece with its motion and explosion state. (The
// tremble of an ignited block and the particles come from the random
// source and only show.)
std::string rule_state(Loop& game) {
  std::string out;
  char line[256];
  for (const char* name : {"level", "block", "score", "chain", "chain_count", "nextblock_no",
                           "nextblock_color", "gameover_flag", "player_timer"}) {
    std::snprintf(line, sizeof line, "%s=%d ", name, game.get_int(name));
    out += line;
  }
  std::snprintf(line, sizeof line, "rota=%.17g\n", game.get_real("nextblock_rota"));
  out += line;
  for (int id = 0; id < game.id(); ++id) {
    Obj& o = game.object(id);
    if (o.ended() || (o.label() != "block" && o.label() != "player")) continue;
    std::snprintf(line, sizeof line, "%d %s %s %d x=%.17g y=%.17g a=%.17g", id, o.label().c_str(),
                  o.image().c_str(), o.cell(), o.x(), o.y(), o.angle());
    out += line;
    for (const char* name : {"action_fallFlag", "dead_count", "rank", "rank_count", "exploser_flag",
                             "turnFlag", "rota_count"}) {
      std::snprintf(line, sizeof line, " %s=%d", name, o.get_int(name));
      out += line;
    }
    for (const char* name : {"action_moveCount", "action_fallCount"}) {
      std::snprintf(line, sizeof line, " %s=%.17g", name, o.get_real(name));
      out += line;
    }
    out += "\n";
  }
  return out;
}

// A game of mode A with moves that lock pieces, ignite and explode blocks
// in the frames compared.
Input busy_game() {
  Input input = start_mode_a();
  add_moves(input, 14, 150, 4000);
  return input;
}

class PlayAheadTest : public ScreenTest {};

TEST_F(PlayAheadTest, ACopyShowsWhatTheGameShowsFrameByFrame) {
  const Input input = busy_game();
  constexpr long long copied_at = 1200;
  constexpr long long compared_until = 2600;
  root(menu_scene);
  PlayAhead ahead;
  ASSERT_TRUE(ahead.ready());
  std::unique_ptr<Loop> copy;
  int compared = 0;
  int first_blocks = -1;
  int last_blocks = 0;
  int first_pieces = 0;
  run(compared_until, input, [&](long long frame, Loop& menu) {
    if (frame < copied_at) return;
    ASSERT_NE(menu.child(), nullptr) << "in play at frame " << frame;
    Loop& game = *menu.child();
    if (frame == copied_at) {
      copy = ahead.copy(game, data_);
      first_blocks = game.get_int("block");
      first_pieces = game.id();
    }
    if (copy == nullptr) return;
    if (frame > copied_at) PlayAhead::advance(*copy, bits_at(input, frame));
    ASSERT_EQ(rule_state(*copy), rule_state(game)) << "frame " << frame;
    last_blocks = game.get_int("block");
    ++compared;
  });
  EXPECT_EQ(compared, compared_until - copied_at);
  // The stretch compared saw pieces lock and blocks explode.
  EXPECT_GT(last_blocks, first_blocks);
  EXPECT_NE(first_pieces, 0);
}

// The last frame's full dump of a game played from a kit of its own (the
// same random source every time), with copies of it played ahead now and
// then when `with_copies`.
std::string last_dump(const Input& input, long long frames, bool with_copies) {
  HeadlessKit kit;
  kit.set_recording(false);
  Data data(kit);
  EXPECT_EQ(data.start_up(), 0);
  Loop menu(&data, nullptr, menu_scene);
  PlayAhead ahead;
  std::string dump;
  long long frame = 0;
  kit.set_pad_bits(bits_at(input, 0));
  kit.set_flip_hook([&](HeadlessKit& k) {
    if (with_copies && menu.child() != nullptr && frame % 300 == 0) {
      // A few hundred frames ahead with other bits: pieces drawn from the
      // bags, random numbers for the explosions.
      std::unique_ptr<Loop> copy = ahead.copy(*menu.child(), data);
      for (int i = 0; i < 400 && copy->get_int("gameover_flag") == 0; ++i) {
        PlayAhead::advance(*copy, i % 7 == 0 ? pad::up : pad::right);
      }
    }
    if (frame == frames - 1) append_frame_dump(dump, frame, menu);
    ++frame;
    if (frame >= frames) {
      k.request_close();
    } else {
      k.set_pad_bits(bits_at(input, frame));
    }
  });
  menu.run();
  data.shut_down();
  return dump;
}

TEST_F(PlayAheadTest, CopiesLeaveTheGameAsItWouldHaveBeen) {
  const Input input = busy_game();
  constexpr long long frames = 2600;
  const std::string alone = last_dump(input, frames, false);
  ASSERT_NE(alone.find("\"label\":\"block\""), std::string::npos) << "blocks in the well";
  EXPECT_TRUE(alone == last_dump(input, frames, true))
      << "the game changed where copies were played";
}

}  // namespace
}  // namespace vertil::testing
