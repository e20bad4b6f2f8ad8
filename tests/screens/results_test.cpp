/*
 * Tests how a finished game's result reaches the save file. Each test writes a SaveRecord to disk,
 * builds a scene holding the game's variables, calls record_result_a, record_result_b or
 * record_result_c, and then reads the stored file back as raw bytes at fixed offsets with
 * little-endian helpers. The fixture fixes the local time, so a record that was replaced carries
 * the year 2031 and one that was kept still carries 2001. The tables cover when a record is
 * replaced, when the unlocked mode count rises, and when the levelup sound plays.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/results.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// Each of the eight values is different, so a misplaced field shows up; the checks read the first,
// fourth and eighth values as uint16 fields.
constexpr LocalTime recorded_at{2031, 7, 2, 15, 10, 20, 30, 400};

// Reads a little-endian value, shifting in bytes from the highest one down. For example, bytes 02
// 00 00 00 give 2, and the cast back to int32 keeps negative values.
std::int32_t int32_at(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

// Builds the 64 bits the same way, then copies them into a double, so a par compares bit for bit
// rather than within a tolerance.
double real64_at(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  double d = 0;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

// Little-endian uint16. For example, 2031 is stored as the bytes EF 07.
int uint16_at(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

class ResultsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // This runs after the base SetUp, so every record stored in any test is stamped with
    // recorded_at.
    kit_.set_local_time(recorded_at);
  }
  // A finished game's scene with the given variables.
  Loop& game(const std::function<void(Loop&)>& set) {
    // This scene is only the holder of the variables that the record functions read; set fills
    // them in before it is returned.
    Loop& scene = root(nullptr);
    set(scene);
    return scene;
  }
};

// stored_count is the unlocked mode count on disk before the game, and count_after is the count
// afterwards. levelups is how many times the unlock sound plays.
struct UnlockCase {
  const char* name;
  int stored_count;
  int difficulty;
  int cleared;
  int count_after;
  int levelups;
};

class ModeAUnlockTest : public ResultsTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ModeAUnlockTest, ClearingAboveTheLowestDifficultyUnlocksModeB) {
  const UnlockCase& c = GetParam();
  SaveRecord saved;
  saved.set_unlocked_mode_count(c.stored_count);
  write_save(saved);
  Loop& scene = game([&](Loop& g) {
    g.set_int("difficulty", c.difficulty);
    g.set_int("gameclear_flag", c.cleared);
    g.set_int("level", 50);
    g.set_int("score", 10);
  });
  record_result_a(scene);
  // Offset 4 holds the unlocked mode count.
  EXPECT_EQ(int32_at(saved_bytes(), 4), c.count_after);
  EXPECT_EQ(plays_of("levelup"), c.levelups);
}

// A game cleared at difficulty 1 or higher raises the count from 0 to 2 and plays the sound once.
// A game cleared at 0, or a lost game, changes nothing. A count that is already 2 or 3 is kept as
// it is and plays no sound, so the count never drops from 3 to 2.
INSTANTIATE_TEST_SUITE_P(Cases, ModeAUnlockTest,
                         ::testing::Values(UnlockCase{"cleared_at_1", 0, 1, 1, 2, 1},
                                           UnlockCase{"cleared_at_3", 0, 3, 1, 2, 1},
                                           UnlockCase{"cleared_at_0_unlocks_nothing", 0, 0, 1, 0,
                                                      0},
                                           UnlockCase{"lost_at_2_unlocks_nothing", 0, 2, 0, 0, 0},
                                           UnlockCase{"cleared_again", 2, 1, 1, 2, 0},
                                           UnlockCase{"all_already_open", 3, 2, 1, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeACase {
  const char* name;
  int saved_score;
  int new_score;
  bool replaces;
};

class ModeARecordTest : public ResultsTest, public ::testing::WithParamInterface<ModeACase> {};

TEST_P(ModeARecordTest, KeepsTheBestScoreEqualReplaces) {
  const ModeACase& c = GetParam();
  SaveRecord saved;
  // Every saved value differs from the new game's values, so the bytes show whether the record was
  // kept or replaced.
  saved.set_mode_a(ModeARecord{3, 4, c.saved_score, 5, LocalTime{2001, 1, 1, 1, 1, 1, 1, 1}});
  write_save(saved);
  record_result_a(game([&](Loop& g) {
    g.set_int("level", 17);
    g.set_int("block", 230);
    g.set_int("score", c.new_score);
    g.set_int("chain", 4);
  }));
  const auto b = saved_bytes();
  ASSERT_EQ(b.size(), SaveRecord::size);
  // Mode A's group holds level at 24, blocks at 28, score at 32 and chain at 36, followed by the
  // time from 40 onward.
  const std::vector<int> expected = c.replaces
                                        ? std::vector<int>{17, 230, c.new_score, 4, 2031, 15, 400}
                                        : std::vector<int>{3, 4, c.saved_score, 5, 2001, 1, 1};
  EXPECT_EQ((std::vector<int>{int32_at(b, 24), int32_at(b, 28), int32_at(b, 32), int32_at(b, 36),
                              uint16_at(b, 40), uint16_at(b, 46), uint16_at(b, 54)}),
            expected);
  // Offset 8 is rewritten on every store, even when the record is kept, as in lower_keeps.
  EXPECT_EQ(uint16_at(b, 8), 2031) << "the time of the store";
}

// A tie goes to the new game. A score of zero against an empty record also replaces it and writes
// the new time.
INSTANTIATE_TEST_SUITE_P(Cases, ModeARecordTest,
                         ::testing::Values(ModeACase{"higher_replaces", 500, 501, true},
                                           ModeACase{"equal_replaces", 500, 500, true},
                                           ModeACase{"lower_keeps", 500, 499, false},
                                           ModeACase{"zero_against_no_record", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeBCase {
  const char* name;
  double saved_par;
  double new_par;
  int stored_count;
  bool replaces;
  int count_after;
  int levelups;
};

class ModeBRecordTest : public ResultsTest, public ::testing::WithParamInterface<ModeBCase> {};

TEST_P(ModeBRecordTest, KeepsTheBestParAndUnlocksModeCFromHalf) {
  const ModeBCase& c = GetParam();
  SaveRecord saved;
  saved.set_unlocked_mode_count(c.stored_count);
  saved.set_mode_b(ModeBRecord{c.saved_par, 11, LocalTime{2001, 1, 1, 1, 1, 1, 1, 1}});
  // Bytes 84 to 87 are marked so the test can tell whether a new mode B record zeroes them or a
  // kept one leaves them as they were.
  for (std::size_t i = 84; i < 88; ++i) saved.bytes()[i] = 0xEE;
  write_save(saved);
  record_result_b(game([&](Loop& g) {
    g.set_real("par", c.new_par);
    g.set_int("block", 77);
  }));
  const auto b = saved_bytes();
  EXPECT_EQ(int32_at(b, 4), c.count_after);
  EXPECT_EQ(plays_of("levelup"), c.levelups);
  if (c.replaces) {
    // Mode B's group holds par as a double at 56, blocks at 64 and the year at 68.
    EXPECT_EQ(real64_at(b, 56), c.new_par);
    EXPECT_EQ(int32_at(b, 64), 77);
    EXPECT_EQ(uint16_at(b, 68), 2031);
    EXPECT_EQ(int32_at(b, 84), 0) << "zeroed with every new record";
  } else {
    EXPECT_EQ(real64_at(b, 56), c.saved_par);
    EXPECT_EQ(int32_at(b, 64), 11);
    EXPECT_EQ(b[84], 0xEE) << "kept as read";
  }
}

// A par of 50.0 reaches the unlock and 49.99 does not. The lower_par case keeps the saved par of
// 90 yet still raises the count to 3, and a count of 0 jumps straight to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeBRecordTest,
    ::testing::Values(ModeBCase{"half_unlocks_c", 10.0, 50.0, 2, true, 3, 1},
                      ModeBCase{"just_below_half", 10.0, 49.99, 2, true, 2, 0},
                      ModeBCase{"unlocks_even_when_b_came_by_the_chord", 0.0, 75.5, 0, true, 3, 1},
                      ModeBCase{"already_unlocked", 60.0, 80.0, 3, true, 3, 0},
                      ModeBCase{"lower_par_keeps_but_still_unlocks", 90.0, 55.0, 2, false, 3, 1},
                      ModeBCase{"equal_par_replaces", 33.5, 33.5, 2, true, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCCase {
  const char* name;
  int saved_blocks;
  int new_blocks;
  bool replaces;
};

class ModeCRecordTest : public ResultsTest, public ::testing::WithParamInterface<ModeCCase> {};

TEST_P(ModeCRecordTest, KeepsTheMostBlocksAndUnlocksNothing) {
  const ModeCCase& c = GetParam();
  SaveRecord saved;
  saved.set_unlocked_mode_count(3);
  saved.set_mode_c(ModeCRecord{2, c.saved_blocks, LocalTime{2001, 1, 1, 1, 1, 1, 1, 1}});
  write_save(saved);
  record_result_c(game([&](Loop& g) {
    g.set_int("level", 9);
    g.set_int("block", c.new_blocks);
    g.set_int("score", 123456);
  }));
  const auto b = saved_bytes();
  // Mode C's group holds level at 88, blocks at 92 and the year at 96.
  EXPECT_EQ((std::vector<int>{int32_at(b, 88), int32_at(b, 92), uint16_at(b, 96)}),
            c.replaces ? (std::vector<int>{9, c.new_blocks, 2031})
                       : (std::vector<int>{2, c.saved_blocks, 2001}));
  // The game's score of 123456 must not land in mode A's score field at offset 32.
  EXPECT_EQ(int32_at(b, 32), 0) << "mode C keeps no score";
  EXPECT_EQ(plays_of("levelup"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeCRecordTest,
                         ::testing::Values(ModeCCase{"more_replaces", 40, 41, true},
                                           ModeCCase{"equal_replaces", 40, 40, true},
                                           ModeCCase{"fewer_keeps", 40, 39, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What another screen stored meanwhile survives: the record is reloaded
// before it is updated, and only the mode's own group changes.
TEST_F(ResultsTest, ReloadsTheFileBeforeUpdating) {
  // This file has settings, bytes 2 and 3, and the mode B and C groups, all of which a mode A
  // result must leave as they are.
  SaveRecord on_disk;
  on_disk.set_music_off(true);
  on_disk.bytes()[2] = 0x12;
  on_disk.bytes()[3] = 0x34;
  on_disk.set_mode_b(ModeBRecord{70.0, 5, {}});
  on_disk.set_mode_c(ModeCRecord{6, 66, {}});
  write_save(on_disk);
  // Memory is cleared, so the surviving values can only have come from reading the file again.
  data_.save_record().clear();  // stale memory: must not be written back
  record_result_a(game([](Loop& g) { g.set_int("score", 9); }));
  const auto b = saved_bytes();
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[2], 0x12);
  EXPECT_EQ(b[3], 0x34);
  EXPECT_EQ(real64_at(b, 56), 70.0);
  EXPECT_EQ(int32_at(b, 92), 66);
  // Only mode A's own score changed.
  EXPECT_EQ(int32_at(b, 32), 9);
}

TEST_F(ResultsTest, EffectsOffSilencesTheUnlock) {
  SaveRecord saved;
  saved.set_sound_off(true);
  write_save(saved);
  // A par of 51 is at least 50, so mode C unlocks and the count becomes 3, but no levelup sound
  // plays.
  record_result_b(game([](Loop& g) { g.set_real("par", 51.0); }));
  EXPECT_EQ(int32_at(saved_bytes(), 4), 3);
  EXPECT_EQ(plays_of("levelup"), 0);
}

TEST_F(ResultsTest, ModeAResultCopiesTheTotals) {
  // The zero-initialised time leaves every other field at 0; only the year and the minute are
  // checked in the copy.
  LocalTime t{};
  t.year = 2031;
  t.minute = 7;
  kit_.set_local_time(t);
  // make_result only builds the record and stores nothing; it takes the totals from the scene's
  // variables and the time from the kit.
  const ModeARecord r = make_result(game([](Loop& g) {
    g.set_int("level", 12);
    g.set_int("block", 117);
    g.set_int("score", 4321);
    g.set_int("chain", 5);
  }));
  EXPECT_EQ(r.level, 12);
  EXPECT_EQ(r.blocks, 117);
  EXPECT_EQ(r.score, 4321);
  EXPECT_EQ(r.chain, 5);
  EXPECT_EQ(r.time.year, 2031);
  EXPECT_EQ(r.time.minute, 7);
}

}  // namespace
}  // namespace vertil::testing
