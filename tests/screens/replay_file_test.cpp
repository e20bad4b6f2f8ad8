// The replay file: what is written reads back field for field, and every
// damaged, hostile or foreign file is refused with its reason, never read
// half; the recorder's runs and the player's hand-out, stop and watcher keys.
#include "game/screens/replay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/screens/replay_feeds.h"
#include "platform/crc32.h"
#include "platform/kit.h"

namespace vertil {
namespace {

// Offsets of docs/replay-format.md.
constexpr std::size_t format_at = 4;
// The offsets are byte positions in the encoded string and match the format document. The tests
// overwrite single bytes there, and put_u32 writes the four-byte counts at frames_at and
// run_count_at.
constexpr std::size_t game_at = 6;
constexpr std::size_t mode_at = 8;
constexpr std::size_t difficulty_at = 9;
constexpr std::size_t ending_at = 10;
constexpr std::size_t record_size_at = 11;
constexpr std::size_t colour_items_at = 21;
constexpr std::size_t colour_cursor_at = 28;
constexpr std::size_t shape_size_at = 29;
constexpr std::size_t frames_at = 152;
constexpr std::size_t run_count_at = 212;
// Each run takes four bytes: two bytes of pad bits, then a 16-bit frame count with its low byte at
// +2. The last four bytes of the file are its CRC-32.
constexpr std::size_t runs_at = 216;

// Every field is set to a value other than its default, so a field that is dropped on either side
// fails the round trip.
Replay sample() {
  Replay r;
  r.mode = 0;
  r.difficulty = 2;
  r.random_state = 0x0123456789ABCDEFULL;
  r.colour_bag = {{3, 1, 4, 0, 5, 6, 2}, 5};
  r.shape_bag = {{8, 0, 7, 1, 6, 2, 5, 3, 4}, 8};
  r.start_record.bytes()[0] = 1;
  r.start_record.set_unlocked_mode_count(2);
  r.start_record.set_mode_a({7, 70, 12345, 3, {}});
  r.result = {GameEnding::game_over, 100, 4, 38, 9870, 2, 0.0};
  r.record.assign(32, 0);
  for (std::size_t i = 0; i < r.record.size(); ++i) r.record[i] = static_cast<std::uint8_t>(i + 1);
  // The runs add up to 40 + 10 + 49 + 1 = 100 frames, which is the frame count in the result; the
  // decoder refuses runs that do not add up to it.
  r.runs = {{0, 40}, {pad::left, 10}, {pad::button1 | pad::down, 49}, {pad::button9, 1}};
  return r;
}

// Writes little-endian, low byte first, with no growth, so the string must already reach at + 4.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The CRC made right again after an edit, so the check behind it is reached.
std::string with_crc(std::string bytes) {
  // The CRC-32 covers every byte before the last four, so rewriting it lets a damaged field reach
  // the check for that field.
  const std::size_t body = bytes.size() - 4;
  put_u32(bytes, body, crc32_of(std::string_view(bytes).substr(0, body)));
  return bytes;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackFieldForField) {
  const Replay written = sample();
  const std::string bytes = encode_replay(written);
  // 216 header bytes plus a 4-byte CRC give 220, so the sample's four runs make 236.
  EXPECT_EQ(bytes.size(), 220u + 4u * written.runs.size());
  EXPECT_EQ(bytes.substr(0, 4), "VRPL");
  Replay read;
  // It starts out non-empty, so the test shows that a successful read clears it.
  std::string why = "stale";
  ASSERT_EQ(decode_replay(bytes, read, why), ReplayRead::read) << why;
  EXPECT_TRUE(why.empty());
  EXPECT_EQ(read.mode, written.mode);
  EXPECT_EQ(read.difficulty, written.difficulty);
  EXPECT_EQ(read.random_state, written.random_state);
  EXPECT_EQ(read.colour_bag, written.colour_bag);
  EXPECT_EQ(read.shape_bag, written.shape_bag);
  EXPECT_EQ(read.start_record.bytes(), written.start_record.bytes());
  EXPECT_TRUE(read.result.same_as(written.result));
  EXPECT_EQ(read.record, written.record);
  EXPECT_EQ(read.runs, written.runs);
  // bits_at walks the runs: frames 0 to 39 give 0, 40 to 49 give left, 50 to 98 give button1 plus
  // down, 99 gives button9, and 100 is past the end and gives 0.
  EXPECT_EQ(read.bits_at(0), 0);
  EXPECT_EQ(read.bits_at(45), pad::left);
  EXPECT_EQ(read.bits_at(99), pad::button9);
  EXPECT_EQ(read.bits_at(100), 0);

  // Mode B's par goes through bit for bit; a replay without a record.
  Replay b = sample();
  b.mode = 1;
  // A par with this many digits only survives if all 64 bits of the double are stored.
  b.result.par = 51.23456789012345;
  b.record.clear();
  ASSERT_EQ(decode_replay(encode_replay(b), read, why), ReplayRead::read) << why;
  EXPECT_TRUE(read.result.same_as(b.result));
  EXPECT_TRUE(read.record.empty());
}

TEST(ReplayFileTest, EveryBadFileIsRefusedWithItsReasonAndLeavesTheReplayAlone) {
  const std::string good = encode_replay(sample());
  // Changes one byte and repairs the CRC, so only the field check can refuse the file.
  const auto edited = [&](std::size_t at, char value) {
    std::string b = good;
    b[at] = value;
    return with_crc(b);
  };
  std::string flipped_run = good;
  // The CRC is not repaired here, so this file fails on the CRC rather than on its runs.
  flipped_run[runs_at + 4] ^= 0x01;  // a pad bit, CRC left as it was
  std::string zero_run = good;
  zero_run[runs_at + 2] = 0;
  zero_run[runs_at + 3] = 0;
  std::string short_runs = good;
  // The first run's count goes from 40 to 39, so the runs total 99 against 100 frames.
  short_runs[runs_at + 2] = 39;  // 39 + 10 + 49 + 1 frames for a game of 100
  std::string more_runs_than_frames = good;
  // Three frames cannot hold four runs when every run has at least one frame.
  put_u32(more_runs_than_frames, frames_at, 3);
  std::string huge_count = good;
  put_u32(huge_count, run_count_at, 0xFFFFFFFFU);
  std::string huge_frames = good;
  put_u32(huge_frames, frames_at, max_replay_frames + 1);
  std::string repeated_colour = good;
  // The colour bag must hold each item once.
  repeated_colour[colour_items_at + 1] = repeated_colour[colour_items_at];
  // Four bytes are inserted before the CRC, so the size no longer matches 220 + 4 × 4.
  std::string trailing = good.substr(0, good.size() - 4) + "xxxx" + good.substr(good.size() - 4);

  // The message shows that max_replay_frames is 2097152. A file of 112 zero bytes lacks the magic
  // and counts as no replay at all. Dropping one byte from the end misplaces the CRC, so it reads
  // as crc_wrong.
  const struct {
    const char* name;
    std::string bytes;
    ReplayRead expected;
    const char* says;
  } cases[] = {
      {"empty", "", ReplayRead::not_a_replay, "not a replay"},
      {"a save file", std::string(112, '\0'), ReplayRead::not_a_replay, "not a replay"},
      {"magic only", "VRPL", ReplayRead::damaged, "cut short"},
      {"cut short", good.substr(0, 219), ReplayRead::damaged, "cut short at 219 bytes"},
      {"a run cut off", good.substr(0, good.size() - 5), ReplayRead::crc_wrong, "CRC-32"},
      {"too large", "VRPL" + std::string(max_replay_file_size(), '\0'), ReplayRead::too_large,
       "too large"},
      {"a pad bit changed", flipped_run, ReplayRead::crc_wrong, "CRC-32"},
      {"another format", edited(format_at, 2), ReplayRead::other_format, "replay format 2"},
      {"another game version", edited(game_at, 9), ReplayRead::other_game,
       "another version of the rules"},
      {"mode 3", edited(mode_at, 3), ReplayRead::damaged, "mode 3"},
      {"difficulty 4", edited(difficulty_at, 4), ReplayRead::damaged, "difficulty 4"},
      {"ending 4", edited(ending_at, 4), ReplayRead::damaged, "ending 4"},
      {"record of mode C's size for mode A", edited(record_size_at, 24), ReplayRead::damaged,
       "record size 24"},
      {"colour item twice", with_crc(repeated_colour), ReplayRead::damaged, "colour bag"},
      {"colour cursor at the size", edited(colour_cursor_at, 7), ReplayRead::damaged, "colour bag"},
      {"shape bag of 8", edited(shape_size_at, 8), ReplayRead::damaged, "shape bag"},
      {"a run of no frames", with_crc(zero_run), ReplayRead::damaged, "no frames"},
      {"runs short of the frames", with_crc(short_runs), ReplayRead::damaged, "runs of 99"},
      {"more runs than frames", with_crc(more_runs_than_frames), ReplayRead::damaged,
       "run count 4"},
      {"a huge run count", with_crc(huge_count), ReplayRead::damaged, "run count"},
      {"longer than any game", with_crc(huge_frames), ReplayRead::damaged, "frames 2097153"},
      {"bytes after the runs", with_crc(trailing), ReplayRead::damaged, "4 runs make"},
  };
  for (const auto& c : cases) {
    // Mode 2 marks the replay that each refused decode must leave exactly as it was.
    Replay replay = sample();
    replay.mode = 2;
    std::string why;
    EXPECT_EQ(decode_replay(c.bytes, replay, why), c.expected) << c.name;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(replay.mode, 2) << c.name << ": the replay was changed";
  }
}

TEST(ReplayRecorderTest, KeepsRunsSplitsLongOnesAndStopsKeepingPastTheLongestGame) {
  ReplayRecorder recorder;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(recorder.next_frame_bits(pad::left), pad::left);
  // Only the low 16 bits are kept and returned, so 0x10000 is dropped.
  EXPECT_EQ(recorder.next_frame_bits(pad::left | 0x10000), pad::left) << "16 bits kept and given";
  for (int i = 0; i < 70000; ++i) recorder.next_frame_bits(0);
  recorder.next_frame_bits(pad::button9);
  const std::vector<PadRun> expected = {
      {pad::left, 4}, {0, 65535}, {0, 70000 - 65535}, {pad::button9, 1}};
  EXPECT_EQ(recorder.runs(), expected);
  EXPECT_EQ(recorder.frames(), 70005u);
  EXPECT_FALSE(recorder.overflowed());

  ReplayRecorder full;
  // Once max_replay_frames frames are kept, the next frame is still returned to the game but is
  // not stored, and overflowed turns true.
  for (std::uint32_t i = 0; i < max_replay_frames; ++i) full.next_frame_bits(0);
  EXPECT_FALSE(full.overflowed());
  EXPECT_EQ(full.next_frame_bits(pad::up), pad::up) << "the game still gets its bits";
  EXPECT_TRUE(full.overflowed());
  EXPECT_EQ(full.frames(), max_replay_frames);
}

TEST(ReplayPlayerTest, HandsOutTheRunsThenStopsWhenAskedForMore) {
  const Replay replay = sample();
  ReplayPlayer player(replay, ReplayPlayer::Audience::machine);
  for (std::uint32_t f = 0; f < replay.result.frames; ++f) {
    ASSERT_FALSE(player.is_stopped()) << f;
    // A machine audience ignores the live pad and returns only the recorded bits.
    ASSERT_EQ(player.next_frame_bits(pad::button9 | pad::right), replay.bits_at(f)) << f;
  }
  EXPECT_EQ(player.frames_played(), 100u);
  EXPECT_FALSE(player.is_stopped()) << "a game that ended by itself is not stopped";
  EXPECT_EQ(player.frame_ms(33), 33) << "the live pad means nothing to a machine";
  // One frame past the result counts as running out, and the player stops there.
  EXPECT_EQ(player.next_frame_bits(0), 0);
  EXPECT_TRUE(player.ran_out());
  EXPECT_TRUE(player.is_stopped());
  EXPECT_EQ(player.frames_played(), 100u);
}

TEST(ReplayPlayerTest, ACutOffGameStopsRightAfterItsLastFrame) {
  Replay replay = sample();
  replay.result.ending = GameEnding::cut_off;
  ReplayPlayer player(replay, ReplayPlayer::Audience::machine);
  // For a cut_off ending, the player stops on frame 99 itself without asking for more and without
  // running out.
  for (std::uint32_t f = 0; f + 1 < replay.result.frames; ++f) player.next_frame_bits(0);
  EXPECT_FALSE(player.is_stopped());
  player.next_frame_bits(0);
  EXPECT_TRUE(player.is_stopped());
  EXPECT_FALSE(player.ran_out());
}

TEST(ReplayPlayerTest, AWatcherLeavesOnANewButtonNineOrTwoAndHoldsRightForSpeed) {
  const Replay replay = sample();
  const struct {
    const char* name;
    std::vector<int> live;
    bool leaves;
  } cases[] = {
      {"button 9 pressed", {0, 0, pad::button9}, true},
      {"button 2 pressed", {0, pad::button2}, true},
      {"button 9 held from the start", {pad::button9, pad::button9, pad::button9}, false},
      {"button 1 pressed", {0, pad::button1, 0}, false},
  };
  for (const auto& c : cases) {
    ReplayPlayer player(replay, ReplayPlayer::Audience::watcher);
    for (const int live : c.live) player.next_frame_bits(live);
    EXPECT_EQ(player.left(), c.leaves) << c.name;
    EXPECT_EQ(player.is_stopped(), c.leaves) << c.name;
  }
  ReplayPlayer player(replay, ReplayPlayer::Audience::watcher);
  // Holding right makes a 33 ms frame last 8 ms; releasing it brings back 33 ms.
  player.next_frame_bits(pad::right);
  EXPECT_EQ(player.frame_ms(33), 8);
  player.next_frame_bits(0);
  EXPECT_EQ(player.frame_ms(33), 33);
}

}  // namespace
}  // namespace vertil
