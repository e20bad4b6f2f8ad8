// A recorded game: everything it takes to play a mode scene again to the
// bit, and the result it ended with. One game per file; the file format is
// described field by field in docs/replay-format.md.
//
// The game is deterministic: a mode scene's course depends only on the pad
// bits of its frames, the kit's random source, the two piece bags, the
// difficulty it copies from the menu and the save record in memory (the end
// screens compare the result with the saved best). A replay keeps all of
// them as they were when the scene started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/randbox.h"
#include "game/screens/save_record.h"

namespace vertil {

// Bumped whenever the file layout changes.
inline constexpr std::uint16_t replay_format_version = 1;
// The game's version as far as replays go: bumped whenever a change to the
// rules, the screens' timings or the data makes a given input play
// differently. A replay plays back only on the version that made it.
inline constexpr std::uint16_t replay_game_version = 1;
// The longest game a replay holds: 2^21 frames, over 19 hours at 30 frames
// a second. A game that runs longer is not kept.
inline constexpr std::uint32_t max_replay_frames = 1U << 21;
// The largest file a replay of max_replay_frames can make (every frame a
// run of its own); a reader refuses anything larger unread.
std::size_t max_replay_file_size();

// How a game ended.
enum class GameEnding : std::uint8_t {
  game_over = 0,
  clear = 1,    // mode A reached level 50
  quit = 2,     // through the pause menu
  cut_off = 3,  // the window closed (or the runner's last frame came) mid-game
};
const char* ending_name(GameEnding ending);

// The mode scene's totals when the game ended, and how long it ran: the
// frames shown by the mode scene and the scenes it started.
struct GameResult {
  GameEnding ending = GameEnding::cut_off;
  std::uint32_t frames = 0;
  std::int32_t level = 0;
  std::int32_t block = 0;
  std::int32_t score = 0;
  std::int32_t chain = 0;
  double par = 0.0;
  // Every field equal; the par compared bit for bit.
  bool same_as(const GameResult& other) const;
};
// "level 3 block 21 score 4410 chain 0 par 0.00 game over in 2391 frames".
std::string describe_result(const GameResult& result);

// A stretch of frames with the same pad bits.
struct PadRun {
  std::uint16_t bits = 0;
  std::uint16_t frames = 0;  // 1 .. 65535
  bool operator==(const PadRun&) const = default;
};

struct Replay {
  int mode = 0;        // 0 mode A, 1 B, 2 C
  int difficulty = 0;  // the menu's, which modes A and C copy (0..3)
  std::uint64_t random_state = 0;
  Randbox::State colour_bag;
  Randbox::State shape_bag;
  // The save record in memory when the game started.
  SaveRecord start_record;
  GameResult result;
  // Empty, or the bytes of the mode's best-record group in the save record
  // that this game's result became (32 bytes for modes A and B, 24 for C):
  // the replay of a best record names the record it belongs to.
  std::vector<std::uint8_t> record;
  std::vector<PadRun> runs;

  // The pad bits of frame i (0 = the mode scene's first); 0 past the end.
  // Linear in the number of runs: for tests, not for playing.
  int bits_at(std::uint32_t frame) const;
};

// The size of the mode's best-record group in the save record.
std::size_t record_group_size(int mode);
// Where that group starts in the save record.
std::size_t record_group_offset(int mode);

// The file's bytes, CRC included.
std::string encode_replay(const Replay& replay);

enum class ReplayRead {
  read,
  not_a_replay,  // no replay's magic at the start
  too_large,     // larger than any replay can be
  damaged,       // truncated, or a field out of its range
  crc_wrong,     // the bytes do not match their CRC-32
  other_format,  // another version of the file format
  other_game,    // made by another version of the game's rules
};

// Reads a replay from a file's bytes, checking every field: the magic, the
// size, the CRC-32, the versions, then each field's range (mode, difficulty,
// ending, bags that are permutations with their cursor inside, a record of
// the mode's group size with zeros after it, runs of 1 to 65535 frames adding up to the frames
// of the result, at most max_replay_frames, no bytes left over): a file it
// accepts is exactly what encode_replay makes of the result. On anything
// but `read`, `replay` is left as it was and `why` says what is wrong.
ReplayRead decode_replay(std::string_view bytes, Replay& replay, std::string& why);

}  // namespace vertil
