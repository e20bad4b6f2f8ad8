// Landed blocks in a running game: ignition, chains, explosions, heat and
// level-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "game/rules/landed_block.h"
#include "tests/stage/mode_fixture.h"

namespace vertil::testing {
namespace {

// Shape index of the 32 x 32 square; the mode B area case with this index counts an area of 1024.
constexpr int square32 = 0;
// A block stacked on a floor block uses floor_row - 32, one block height higher.
constexpr double floor_row = 416;  // top of a 32 x 32 block resting on the floor

// Scores shown by the popups and pictures of the particles alive now.
std::map<int, int> popup_scores(ModeFixture& game) {
  // Popups are told apart from particles only by having no image on the front layer. The map
  // counts popups per score value, so {{3, 2}} means two popups each showing 3.
  std::map<int, int> scores;
  for (Obj* o : game.live("")) {
    if (o->layer() == "front" && o->image().empty()) ++scores[o->get_int("score")];
  }
  return scores;
}
std::map<std::string, int> particle_images(ModeFixture& game) {
  // Counts front-layer particles per image name, so each explosion's effect can be checked by how
  // many particles use its picture.
  std::map<std::string, int> images;
  for (Obj* o : game.live("")) {
    if (o->layer() == "front" && !o->image().empty()) ++images[o->image()];
  }
  return images;
}

// Lands a piece on a same-coloured block and follows both blocks from the ignition to the
// explosion and on to the end of the chain.
TEST(LandedBlockTest, LockedPieceIgnitesItsPartnerBothExplodeAndTheChainEnds) {
  ModeFixture game(mode_a_scene);
  // The partner has cell 3, the cell set_next gives the next piece, so the landed piece and the
  // partner match and can ignite each other.
  const int partner = game.add_block(block_callback<Mode::a>, square32, 3, 209, floor_row);
  game.set_next(square32, 3);
  // Runs to the end of the countdown, so the first piece is in the table before up is pressed.
  game.skip_countdown();
  // One frame with up held. The checks below show that by its end the piece touches the partner
  // and has written the scene's player_timer into it.
  game.frame(pad::up);
  EXPECT_NE(game.scene().object(partner).get_int("player_timer"), 0)
      << "the resting piece stamps the block it touches";
  EXPECT_EQ(game.scene().object(partner).get_int("player_timer"), game.get_int("player_timer"));

  // Clears the records first, so count_sound counts only the sounds played from here on.
  game.record_sounds();
  int frames = 0;
  // Waits for the piece to turn into a second live block; the assertion gives up after 19 frames.
  while (game.live("block").size() < 2) {
    game.frame();
    ASSERT_LT(++frames, 20);
  }
  // The new block's first step ignited the pair.
  Obj& p = game.scene().object(partner);
  const auto blocks = game.live("block");
  // Of the two live blocks, takes the one that is not the partner.
  Obj& n = *(blocks[0]->id() == partner ? blocks[1] : blocks[0]);
  const int new_id = n.id();
  EXPECT_EQ(game.get_int("chain"), 2);
  EXPECT_EQ(game.get_int("chain_count"), 239) << "240, then the chain display's first count";
  EXPECT_EQ(game.count_sound("kati"), 2);
  EXPECT_EQ(n.get_int("rank"), 1);
  EXPECT_EQ(p.get_int("rank"), 1);
  // dead_count counts up from 1 at ignition; the explosion checks below put the end at 119 frames
  // later.
  EXPECT_EQ(n.get_int("dead_count"), 1);
  // A partner stepped after the new block takes its first dying step at once.
  const int partner_head_start = partner > new_id ? 1 : 0;
  EXPECT_EQ(p.get_int("dead_count"), 1 + partner_head_start);

  // Frames since the ignition.
  int since = 0;
  // Advances to an absolute frame count since the ignition; a call with a frame already reached
  // does nothing.
  auto run_until = [&](int frame) {
    while (since < frame) {
      game.frame();
      ++since;
    }
  };
  run_until(118 - partner_head_start);
  EXPECT_FALSE(game.scene().object(partner).ended());
  run_until(119 - partner_head_start);
  EXPECT_TRUE(game.scene().object(partner).ended());
  // Both blocks end on the same frame only when the partner has no head start.
  EXPECT_EQ(game.scene().object(new_id).ended(), partner_head_start == 0);
  run_until(119);
  EXPECT_TRUE(game.scene().object(new_id).ended()) << "119 steps after its ignition";
  // The explosions' popups and particles are only in the table one frame after the blocks end.
  run_until(120);  // the popups and particles enter

  EXPECT_EQ(game.get_int("score"), 6) << "(level 1 + chain 2) x rank 1 x (difficulty 0 + 1), twice";
  // Both exploded blocks count toward the total and toward the next level.
  EXPECT_EQ(game.get_int("block"), 2);
  EXPECT_EQ(game.get_int("block_for_level"), 2);
  EXPECT_EQ(game.count_sound("exploser1"), 2);
  // Each explosion's popup shows (1 + 2) x 1 x 1 = 3, hence two popups of score 3.
  EXPECT_EQ(popup_scores(game), (std::map<int, int>{{3, 2}}));
  // Each rank-1 explosion makes 4 exploser1 particles, so two explosions make 8.
  EXPECT_EQ(particle_images(game), (std::map<std::string, int>{{"exploser1", 8}}));

  // 240 frames after the last ignition the chain is over.
  run_until(238);
  EXPECT_EQ(game.get_int("chain_count"), 1);
  EXPECT_EQ(game.get_int("chain"), 2);
  run_until(239);
  EXPECT_EQ(game.get_int("chain_count"), 0);
  EXPECT_EQ(game.get_int("chain"), 0);
}

// One heated-block scenario: how long the heat is left to wear off before a matching block ignites
// it.
struct HeatCase {
  const char* name;
  int wait;  // frames between the heat and the ignition
  int rank;  // rank of the heated block's explosion
  // Particle image the heated block's explosion is expected to use.
  const char* effect;
};

class HeatTest : public ::testing::TestWithParam<HeatCase> {};

TEST_P(HeatTest, HeatedBlockIgnitedLaterExplodesAtItsRankPlusOne) {
  const HeatCase& c = GetParam();
  ModeFixture game(mode_a_scene);
  const int heated = game.add_block(block_callback<Mode::a>, square32, 1, 64, floor_row,
                                    {{"rank", 2}, {"rank_count", 100}});
  game.frames(c.wait);
  // Same cell 1, and its left edge at 96 meets the heated block's right edge at 64 + 32.
  game.add_block(block_callback<Mode::a>, square32, 1, 96, floor_row);
  game.frame();
  EXPECT_EQ(game.scene().object(heated).get_int("rank"), c.rank);
  EXPECT_EQ(game.get_int("chain"), 2);
  while (!game.scene().object(heated).ended()) game.frame();
  // Two more frames so the popups and particles of both explosions are in the table.
  game.frames(2);
  // The partner, ignited cold, explodes at rank 1 with the same chain.
  std::map<int, int> expected_popups{{3, 1}};
  // The heated block's popup shows (level 1 + chain 2) x rank. StillHot adds a 9. WornOff adds a
  // second 3, which gives {{3, 2}}.
  ++expected_popups[(1 + 2) * c.rank];
  EXPECT_EQ(popup_scores(game), expected_popups);
  // Each explosion makes 4 particles of its rank's image. At rank 1 the partner also uses
  // exploser1, which doubles the count to 8.
  EXPECT_EQ(particle_images(game)[c.effect], c.rank == 1 ? 8 : 4);
}

// Test names come from the name field, e.g.
// HeatTest.HeatedBlockIgnitedLaterExplodesAtItsRankPlusOne/StillHot.
INSTANTIATE_TEST_SUITE_P(Cases, HeatTest,
                         ::testing::Values(HeatCase{"StillHot", 150, 3, "exploser3"},
                                           HeatCase{"WornOff", 250, 1, "exploser1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A burning cell-0 block next to a cell-1 block heats it when it explodes, though the colours
// differ. A matching block added later then ignites the heated one at rank 2.
TEST(LandedBlockTest, ExplosionHeatsOtherColouredNeighboursToItsRank) {
  ModeFixture game(mode_a_scene);
  game.add_block(block_callback<Mode::a>, square32, 0, 64, floor_row,
                 {{"dead_count", 100}, {"rank", 1}});
  const int heated = game.add_block(block_callback<Mode::a>, square32, 1, 96, floor_row);
  // From dead_count 100, the burning block counts to 119 in these frames, and the neighbour is not
  // yet heated.
  game.frames(19);
  EXPECT_EQ(game.scene().object(heated).get_int("rank"), 0);
  game.frame();  // the ignited block reaches 120
  EXPECT_EQ(game.get_int("block"), 1);
  // The heat takes the exploding block's rank 1, with rank_count 100, the same start value as in
  // HeatTest.
  EXPECT_EQ(game.scene().object(heated).get_int("rank"), 1);
  EXPECT_EQ(game.scene().object(heated).get_int("rank_count"), 100);

  game.frames(30);
  // Same cell as the heated block and touching its right edge at 96 + 32; 30 frames into the heat
  // it ignites it at rank 1 + 1.
  game.add_block(block_callback<Mode::a>, square32, 1, 128, floor_row);
  game.frame();
  EXPECT_EQ(game.scene().object(heated).get_int("rank"), 2);
  while (!game.scene().object(heated).ended()) game.frame();
  game.frame();
  EXPECT_EQ(particle_images(game)["exploser2"], 4) << "the larger effect";
  // (level 1 + chain 2) x rank 2 = 6.
  EXPECT_EQ(popup_scores(game)[(1 + 2) * 2], 1);
}

// One mode's expected results when twelve blocks explode on the same frame.
struct BurstCase {
  const char* name;
  Callback scene;
  Callback block;
  int score;
  double fall_speed;  // at level 2, difficulty 0
};

class BurstTest : public ::testing::TestWithParam<BurstCase> {};

// Twelve touching cell-0 blocks with dead_count 119 all explode on the first frame. That is two
// more than a level needs.
TEST_P(BurstTest, TwelveExplosionsAtOnceGiveOneLevelAndKeepTheSurplus) {
  const BurstCase& c = GetParam();
  ModeFixture game(c.scene);
  for (int k = 0; k < 12; ++k) {
    game.add_block(c.block, square32, 0, 32 + 32 * k, floor_row,
                   {{"dead_count", 119}, {"rank", 1}});
  }
  game.record_sounds();
  game.frame();
  // The explosions are counted on the first frame, but the level changes only on the next.
  EXPECT_EQ(game.get_int("block"), 12);
  EXPECT_EQ(game.get_int("block_for_level"), 12);
  EXPECT_EQ(game.get_int("score"), c.score);
  EXPECT_EQ(game.get_int("level"), 1);
  game.frame();
  // The level-up takes ten blocks from block_for_level, 12 - 10 = 2, and keeps the rest toward the
  // next level.
  EXPECT_EQ(game.get_int("block_for_level"), 2);
  EXPECT_EQ(game.get_int("level"), 2);
  EXPECT_EQ(game.get_int("level_effect"), 99) << "100, then the level display's first count";
  // The piece's fall speed at level 2 differs by mode, 1.8 in mode A and 4.5 in mode C.
  EXPECT_DOUBLE_EQ(game.get_real("player_fallCount"), c.fall_speed);
  EXPECT_EQ(game.count_sound("levelup"), 1);
  game.frame();
  EXPECT_EQ(game.get_int("level"), 2);
  // size() counts distinct popup scores, not popups. In mode A all popups show one score; in mode
  // C, which scores 0, none appears.
  EXPECT_EQ(popup_scores(game).size(), c.score == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BurstTest,
    ::testing::Values(BurstCase{"A", mode_a_scene, block_callback<Mode::a>, 12, 1.8},
                      BurstCase{"C", mode_c_scene, block_callback<Mode::c>, 0, 4.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The high cell-0 block sits on the cell-1 block, one row up and 2 px right of the low block's
// right edge. The two same-coloured blocks are only diagonal to each other.
TEST(LandedBlockTest, DiagonalNeighboursNeverIgnite) {
  ModeFixture game(mode_a_scene);
  const int low = game.add_block(block_callback<Mode::a>, square32, 0, 32, floor_row);
  game.add_block(block_callback<Mode::a>, square32, 1, 64, floor_row);
  const int high = game.add_block(block_callback<Mode::a>, square32, 0, 66, floor_row - 32);
  game.frames(60);
  EXPECT_EQ(game.scene().object(low).get_int("dead_count"), 0);
  EXPECT_EQ(game.scene().object(high).get_int("dead_count"), 0);
  // After 60 frames the low block has stopped scanning its neighbours.
  EXPECT_EQ(game.scene().object(low).get_int("exploser_flag"), 0) << "settled: no more scans";
  EXPECT_EQ(game.get_int("chain"), 0);
}

// One mode B shape and the area its block adds to block_area.
struct AreaCase {
  const char* name;
  int shape;
  double area;
};

class ModeBAreaTest : public ::testing::TestWithParam<AreaCase> {};

// In mode B a landed block adds its shape's area to block_area. par is block_area / stage_area x
// 100. For the square that is 1024 / 147456 x 100, about 0.694.
TEST_P(ModeBAreaTest, MiniatureCountsTheCoveredAreaAndTheDisplayThePar) {
  const AreaCase& c = GetParam();
  ModeFixture game(mode_b_scene);
  EXPECT_DOUBLE_EQ(game.get_real("stage_area"), 147456.0);
  game.frame();
  // With no block landed yet, par is still 0 after a frame.
  EXPECT_DOUBLE_EQ(game.get_real("par"), 0.0);
  game.add_block(block_callback<Mode::b>, c.shape, 9, 160, 352);
  game.frame();
  // Compared exactly: the circle's area is pi x 16 x 16 and the triangle's is half of 64 x 64.
  EXPECT_EQ(game.get_real("block_area"), c.area);
  EXPECT_EQ(game.get_int("block"), 1);
  EXPECT_EQ(game.get_real("par"), c.area / 147456.0 * 100);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ModeBAreaTest,
                         ::testing::Values(AreaCase{"Square32", 0, 1024},
                                           AreaCase{"Circle32", 3, 804.2477416992188},
                                           AreaCase{"Triangle64", 8, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two touching blocks of the same cell 9 stay put in mode B for 200 frames.
TEST(ModeBTest, TouchingBlocksNeverIgniteAndTheLevelStays) {
  ModeFixture game(mode_b_scene);
  game.add_block(block_callback<Mode::b>, square32, 9, 32, floor_row);
  game.add_block(block_callback<Mode::b>, square32, 9, 64, floor_row);
  game.frames(200);
  for (Obj* b : game.live("block")) EXPECT_EQ(b->get_int("dead_count"), 0);
  EXPECT_EQ(game.live("block").size(), 2u);
  EXPECT_EQ(game.get_int("chain"), 0);
  EXPECT_EQ(game.get_int("level"), 1);
  EXPECT_DOUBLE_EQ(game.get_real("block_area"), 2048);
  // 2 x 1024 / 147456 x 100 = 1.3888...
  EXPECT_NEAR(game.get_real("par"), 1.3888888, 1e-6);
  ASSERT_NE(game.piece(), nullptr);
  EXPECT_EQ(game.piece()->cell(), 9) << "mode B pieces have one colour";
}

// A block whose last step found nothing to count only checks its support
// and draws its picture while none of its variables is written. Whatever
// another object then does to it, the game must go exactly as in a game in
// which the note is dropped before every step and every draw (a variable
// written with its own value), so that each block steps and draws in full.
struct QuietCase {
  // Case name, printed by PrintTo and used in the test name.
  const char* name;
  // Done to the target block (resting on `support`) after the pile settled.
  void (*act)(Loop& scene, int target, int support);
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const QuietCase& c, std::ostream* os) {
  *os << c.name;
}

// Writes one variable of every block with its own value.
void drop_notes(ModeFixture& game) {
  // Only blocks holding an integer action_fallFlag are written; any other block keeps its note.
  for (Obj* o : game.live("block")) {
    const Value* flag = o->find("action_fallFlag");
    if (flag != nullptr && flag->kind() == Value::integer) {
      o->set_int("action_fallFlag", flag->get_int());
    }
  }
}

// One frame of the fixture's loop, the notes dropped before the draw and
// before the step when asked.
void frame_dropping(ModeFixture& game, bool drop) {
  // The same calls as ModeFixture::frame. It leaves the pad bits as they are, does not count
  // frames_run, and can drop the notes right before the draw and before the step.
  Loop& s = game.scene();
  s.flush();
  s.sample_input();
  game.kit.kit_clear_screen();
  if (drop) drop_notes(game);
  s.draw_window();
  game.kit.kit_flip_screen();
  if (drop) drop_notes(game);
  s.step();
  s.end_frame();
}

// One line per recorded draw call, with op, handle, arguments, scale, angle, blend and text. Two
// games drew alike only if the strings are equal.
std::string drawn(const HeadlessKit& kit) {
  std::string out;
  for (const HeadlessKit::DrawCall& c : kit.draw_calls()) {
    out += std::to_string(static_cast<int>(c.op)) + ":" + std::to_string(c.handle);
    for (int a : c.args) out += " " + std::to_string(a);
    out += " " + std::to_string(c.scale) + " " + std::to_string(c.angle) + " " +
           std::to_string(c.blend_mode) + "/" + std::to_string(c.blend_level) + " " + c.text + "\n";
  }
  return out;
}

// Every object of the table as the state dumps see it: flags, geometry and
// variables; the centre to the bit, and the change count the probes' memo
// trusts (a quiet block is drawn without being placed in its window).
std::string table_state(Loop& scene) {
  // Ended objects are listed too. Coordinates are printed as their bit patterns, since
  // std::to_string would round off a difference in the last bits.
  std::string out;
  for (int id = 0; id < scene.id(); ++id) {
    const Obj& o = scene.object(id);
    out += std::to_string(id) + (o.ended() ? " ended " : " ") + o.label() + " " +
           std::to_string(std::bit_cast<std::uint64_t>(o.x())) + "," +
           std::to_string(std::bit_cast<std::uint64_t>(o.y())) + " " + std::to_string(o.cell()) +
           " #" + std::to_string(o.changes()) + "\n";
    for (const auto& [name, v] : o.entries()) {
      // Each variable is printed as its kind, its integer reading and its real reading.
      out += "  " + name + "=" + std::to_string(v.kind()) + "/" + std::to_string(v.get_int()) +
             "/" + std::to_string(v.get_real()) + "\n";
    }
  }
  return out;
}

// The modes draw a quiet block differently (mode B with its shape, mode C
// with its glaze under a blend), and a quiet block is drawn without being
// placed in its window, so every mode is played.
struct QuietMode {
  // A mode's scene callback and the block callback its blocks use.
  const char* name;
  Callback scene;
  Callback block;
};

void PrintTo(const QuietMode& m, std::ostream* os) {
  *os << m.name;
}

// Every mode is played with every case, three modes by nine cases.
class QuietBlockTest : public ::testing::TestWithParam<std::tuple<QuietMode, QuietCase>> {};

TEST_P(QuietBlockTest, GoesAsABlockSteppedInFull) {
  const QuietMode& mode = std::get<0>(GetParam());
  const QuietCase& c = std::get<1>(GetParam());
  // Two identical games: quiet never drops the notes, full drops them before every draw and step.
  ModeFixture quiet(mode.scene);
  ModeFixture full(mode.scene);
  int target = -1;
  int support = -1;
  // Both games get the same blocks in the same order, so target and support hold the same ids in
  // each. The pile is two by two, cells 1 and 2 below and 3 and 4 on top; the target (cell 3)
  // rests on the support (cell 1).
  for (ModeFixture* game : {&quiet, &full}) {
    // Colours apart, so nothing ignites by itself.
    support = game->add_block(mode.block, square32, 1, 64, floor_row);
    game->add_block(mode.block, square32, 2, 96, floor_row);
    target = game->add_block(mode.block, square32, 3, 64, floor_row - 32);
    game->add_block(mode.block, square32, 4, 96, floor_row - 32);
    // Recording starts before settling, so the final draw comparison covers the settling frames
    // too.
    game->kit.set_recording(true);
  }
  // Twenty frames to let the pile settle, before the quiet state is checked.
  for (int f = 0; f < 20; ++f) {
    frame_dropping(quiet, false);
    frame_dropping(full, true);
  }
  ASSERT_TRUE(quiet.scene().object(target).unchanged_since_note(quiet_block_note))
      << "the settled block is quiet";

  // The same change is made to both games between frames, outside any step.
  c.act(quiet.scene(), target, support);
  c.act(full.scene(), target, support);
  for (int f = 0; f < 150; ++f) {
    frame_dropping(quiet, false);
    frame_dropping(full, true);
    // The assertion stops at the first frame on which the tables differ and names it.
    ASSERT_EQ(table_state(quiet.scene()), table_state(full.scene())) << "frame " << f;
  }
  EXPECT_EQ(drawn(quiet.kit), drawn(full.kit));
  EXPECT_EQ(quiet.sounds_played(), full.sounds_played());
  EXPECT_EQ(quiet.get_int("score"), full.get_int("score"));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietBlockTest,
                         ::testing::Combine(::testing::Values(QuietMode{"A", mode_a_scene,
                                                                        block_callback<Mode::a>},
                                                              QuietMode{"B", mode_b_scene,
                                                                        block_callback<Mode::b>},
                                                              QuietMode{"C", mode_c_scene,
                                                                        block_callback<Mode::c>}),
                                            ::testing::Values(QuietCase{"LeftAlone",
                                                                        [](Loop&, int, int) {}},
                                                              QuietCase{"Touched",
                                                                        [](Loop& s, int t, int) {
                                                                          // Touched: sets the target's player_timer 3 above
                                                                          // the scene's.
                                                                          s.object(t).set_int(
                                                                              "player_timer",
                                                                              s.get_int(
                                                                                  "player_timer") +
                                                                                  3);
                                                                        }},
                                                              QuietCase{"Heated",
                                                                        [](Loop& s, int t, int) {
                                                                          // Heated: rank 2 with 40 frames of rank_count.
                                                                          s.object(t).set_int(
                                                                              "rank", 2);
                                                                          s.object(t).set_int(
                                                                              "rank_count", 40);
                                                                        }},
                                                              QuietCase{"Ignited",
                                                                        [](Loop& s, int t, int) {
                                                                          // Ignited: sets dead_count to 1, as an ignition
                                                                          // does.
                                                                          s.object(t).set_int(
                                                                              "dead_count", 1);
                                                                        }},
                                                              QuietCase{"AskedToScan",
                                                                        [](Loop& s, int t, int) {
                                                                          // AskedToScan: sets exploser_flag, which a settled
                                                                          // block had cleared.
                                                                          s.object(t).set_int(
                                                                              "exploser_flag", 1);
                                                                        }},
                                                              QuietCase{"PushedRight",
                                                                        [](Loop& s, int t, int) {
                                                                          // Sets the target's action_moveCount to 3.
                                                                          s.object(t).set_real(
                                                                              "action_moveCount",
                                                                              3);
                                                                        }},
                                                              QuietCase{"Lifted",
                                                                        [](Loop& s, int t, int) {
                                                                          // Lifted: moves the target 20 px up and sets it
                                                                          // falling from a fall count of 0.
                                                                          s.object(t).move(0, -20);
                                                                          s.object(t).set_int(
                                                                              "action_fallFlag", 1);
                                                                          s.object(t).set_real(
                                                                              "action_fallCount",
                                                                              0);
                                                                        }},
                                                              QuietCase{"SupportDestroyed",
                                                                        [](Loop& s, int, int b) {
                                                                          // SupportDestroyed: destroys the block the target
                                                                          // rests on, by its id.
                                                                          s.destroy_object_at(b);
                                                                        }},
                                                              QuietCase{"RecolouredLikeItsNeighbour"
                                                                        "AndScanning",
                                                                        [](Loop& s, int t, int) {
                                                                          // Takes the cell of the block to its right (cell 4)
                                                                          // and scans, so the two can now ignite each other.
                                                                          s.object(t).set_cell(4);
                                                                          s.object(t).set_int(
                                                                              "exploser_flag", 1);
                                                                        }})),
                         [](const auto& info) {
                           // Test names join mode and case, e.g. A_LeftAlone.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vertil::testing
